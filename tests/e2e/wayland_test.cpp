// The program under a Wayland compositor, with no X display to fall back on:
// its window is a Wayland toplevel titled "Velinor", and its tray works over
// the session bus as on X11.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "process/child_process.h"
#include "tests/support/dbus/bus_client.h"
#include "tests/support/dbus/item_client.h"
#include "tests/support/dbus/main_loop.h"
#include "tests/support/dbus/private_session_bus.h"
#include "tests/support/dbus/status_notifier_watcher.h"
#include "wayland/headless_compositor.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
namespace test_dbus = velinor::test_dbus;

// Generous for sanitizer builds, where the program starts slowly.
constexpr auto kProgramTimeout = 60s;

// Each stage proves something the next one needs: the protocol log shows the window, the watcher
// shows the tray item, the item leads to its menu, and the menu's last entry ends the program.
TEST(Wayland, RunsNativelyWithItsTitleUntilQuitEndsItWithZero) {
    auto compositor = HeadlessCompositor::start();
    ASSERT_TRUE(compositor) << compositor.error().text;
    // The bus comes before the watcher and the program because both are given its address.
    auto bus = test_dbus::PrivateSessionBus::start();
    ASSERT_TRUE(bus) << bus.error().text;
    // Started ahead of the program, so that a watcher is already there when the tray item
    // registers.
    auto watcher = test_dbus::StatusNotifierWatcher::start((*bus)->address());
    ASSERT_TRUE(watcher) << watcher.error().text;
    // A writable array, not a pointer to a literal: mkdtemp replaces the six X characters in
    // place.
    char home_template[] = "/tmp/velinor-e2e-home-XXXXXX";
    ASSERT_NE(mkdtemp(home_template), nullptr);
    const std::filesystem::path home = home_template;

    // No DISPLAY: the program cannot end up on an X server.
    auto program = ChildProcess::start(
        {VELINOR_EXECUTABLE}, {
                                  {"PATH", "/usr/bin:/bin"},
                                  {"HOME", home.string()},
                                  {"XDG_DATA_HOME", (home / "data").string()},
                                  {"XDG_CACHE_HOME", (home / "cache").string()},
                                  {"XDG_CONFIG_HOME", (home / "config").string()},
                                  {"XDG_RUNTIME_DIR", (*compositor)->runtime_dir().string()},
                                  {"WAYLAND_DISPLAY", HeadlessCompositor::kSocketName},
                                  {"WAYLAND_DEBUG", "client"},
                                  {"DBUS_SESSION_BUS_ADDRESS", (*bus)->address()},
                                  {"NO_AT_BRIDGE", "1"},
                                  {"ASAN_OPTIONS", VELINOR_PROGRAM_ASAN_OPTIONS},
                              });
    ASSERT_TRUE(program) << program.error().text;

    // The client's own protocol log: "-> xdg_toplevel@<id>.set_title("Velinor")".
    const std::regex titled(R"(-> xdg_toplevel@[0-9]+\.set_title\("Velinor"\))");
    // The poll also stops when the program has ended, so a crash at startup fails at once instead
    // of using up the whole timeout.
    EXPECT_TRUE(test_dbus::poll_until(
        [&] { return std::regex_search(program->standard_error(), titled) || !program->running(); },
        kProgramTimeout));
    // Searched again because the poll is satisfied by an ended program too; the message tells the
    // two cases apart.
    ASSERT_TRUE(std::regex_search(program->standard_error(), titled))
        << "no toplevel titled Velinor; the program " << (program->running() ? "runs" : "ended");

    // The process id is part of the item's bus name: process 4211 gives
    // "org.kde.StatusNotifierItem-4211-1".
    const std::string item = "org.kde.StatusNotifierItem-" + std::to_string(program->pid()) + "-1";
    ASSERT_TRUE(test_dbus::spin_until([&] { return (*watcher)->registered_items().size() == 1; },
                                      kProgramTimeout));
    auto host = test_dbus::connect_to_bus((*bus)->address());
    ASSERT_TRUE(host) << host.error().text;
    // The item's properties say where its menu is; the menu is then addressed by the same bus name
    // and that path.
    const auto properties = test_dbus::read_item_properties(host->get(), item);
    ASSERT_TRUE(properties) << properties.error().text;
    const test_dbus::MenuAddress menu{item, properties->menu};
    ASSERT_TRUE(test_dbus::wait_for_menu(host->get(), menu));
    const auto layout = test_dbus::read_menu_layout(host->get(), menu);
    ASSERT_TRUE(layout) << layout.error().text;
    // Fatal on a mismatch, since children[2] is indexed below.
    ASSERT_EQ(layout->children.size(), 3u);
    // Still running here, so the exit seen later follows the menu event and not an earlier
    // failure.
    EXPECT_TRUE(program->running());

    // The label is checked before the id is used, so the event cannot go to a different entry.
    ASSERT_EQ(layout->children[2].label, "Ukončiť");
    ASSERT_TRUE(test_dbus::send_menu_event(host->get(), menu, layout->children[2].id));
    EXPECT_TRUE(test_dbus::poll_until([&] { return !program->running(); }, kProgramTimeout));
    // The poll above has done the waiting, so this only fetches the exit status.
    EXPECT_EQ(program->wait_for_exit(0ms), 0);

    // With an error code, remove_all reports a failed cleanup there instead of throwing, and the
    // test's result stands.
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
}

}  // namespace
}  // namespace e2e
