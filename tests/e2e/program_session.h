// One run of the real program on a private X display (with a window
// manager) and a private session bus, with its profile in a fresh folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "process/child_process.h"
#include "tests/support/dbus/private_session_bus.h"
#include "x11/virtual_display.h"
#include "x11/x_desktop.h"

namespace e2e {

class ProgramSession {
public:
    struct Options {
        std::string executable = VELINOR_EXECUTABLE;
        // A command that runs the program, e.g. in other namespaces: it is
        // given the program's command line.
        std::vector<std::string> launcher;
        bool window_manager = true;
        std::string display_override;  // e.g. an unusable display
        std::string bus_override;      // e.g. a bus nobody listens on
        std::vector<std::string> arguments;
        // An existing home folder to run in and keep; a fresh one, removed at
        // the end, when empty.
        std::filesystem::path home;
        // Set for the program over the session's own, e.g. its locale.
        Environment environment;
    };

    // Fails the calling test (ASSERT) when the desktop cannot be set up.
    static std::unique_ptr<ProgramSession> start(Options options);
    static std::unique_ptr<ProgramSession> start() { return start(Options{}); }
    ~ProgramSession();

    ChildProcess& program() { return *program_; }
    XDesktop& x() { return *inspector_; }
    const std::string& bus_address() const { return bus_->address(); }
    const std::string& display_name() const { return display_->name(); }
    const std::filesystem::path& home() const { return home_; }

    // The program's one window titled "Velinor", once it exists (0 if it never does).
    XWindow wait_for_main_window();

    // Another process in the same desktop, bus and home, as a user starting
    // the program again would.
    shell::Result<ChildProcess> start_another(const std::vector<std::string>& argv) const;

private:
    ProgramSession() = default;

    std::filesystem::path home_;
    Environment environment_;
    bool remove_home_ = true;
    std::unique_ptr<VirtualDisplay> display_;
    std::unique_ptr<velinor::test_dbus::PrivateSessionBus> bus_;
    std::unique_ptr<XDesktop> inspector_;
    std::unique_ptr<ChildProcess> program_;
};

}  // namespace e2e
