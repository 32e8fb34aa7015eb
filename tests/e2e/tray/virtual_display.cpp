/*
 * Finds or starts an X display and initialises GTK on it, once per process. Later callers get the
 * first outcome again, a failure included.
 */
#include "tests/e2e/tray/virtual_display.h"

#include <gtk/gtk.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <optional>

#include "tests/support/dbus/child_process.h"

namespace velinor::tray_e2e {

namespace {

constexpr const char* kServerProgram = "Xvfb";
constexpr std::chrono::milliseconds kServerStartTimeout{10000};

shell::Status start_display() {
    // Static, so the server keeps running after this function returns.
    static std::unique_ptr<test_dbus::ChildProcess> server;
    const char* display = getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        auto started = test_dbus::ChildProcess::start(
            {kServerProgram, "-displayfd", std::to_string(test_dbus::ChildProcess::kReportFd),
             "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
            kServerStartTimeout);
        if (!started) return shell::fail("no DISPLAY and no Xvfb: " + started.error().text);
        server = std::move(started).value();
        // The server picks a free display number and reports it: 99 becomes :99. GTK reads the
        // variable, so it is set before gtk_init_check.
        setenv("DISPLAY", (":" + server->report()).c_str(), 1);
    }
    setenv("GDK_BACKEND", "x11", 1);
    if (!gtk_init_check(nullptr, nullptr)) {
        return shell::fail(std::string("GTK cannot open display ") + getenv("DISPLAY"));
    }
    return shell::ok();
}

}  // namespace

shell::Status ensure_gtk_display() {
    static const shell::Status started = start_display();
    return started;
}

}  // namespace velinor::tray_e2e
