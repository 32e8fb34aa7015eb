// The program in the user's session: without a session bus or a tray host it
// stays within reach, termination signals end it as "Ukončiť" does with what
// the page stored kept, and its profile is its owner's alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "http/static_http_server.h"
#include "program_session.h"
#include "tests/support/dbus/bus_client.h"
#include "tests/support/dbus/item_client.h"
#include "tests/support/dbus/main_loop.h"
#include "tests/support/dbus/status_notifier_watcher.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
namespace test_dbus = velinor::test_dbus;
namespace fs = std::filesystem;

// Generous for sanitizer builds, where the program starts slowly.
constexpr auto kProgramTimeout = 60s;
constexpr auto kWindowManagerTimeout = 10s;
constexpr const char* kIdentifier = "sk.orvalis.velinor";

std::string item_bus_name(pid_t pid) {
    return "org.kde.StatusNotifierItem-" + std::to_string(pid) + "-1";
}

// The program's window once it is on screen; 0 when it never is.
XWindow shown_main_window(ProgramSession& session) {
    const XWindow window = session.wait_for_main_window();
    if (window == 0 || !wait_until([&] { return session.x().is_viewable(window); })) return 0;
    return window;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// "700", as ls would put it.
std::string access_of(const fs::path& folder) {
    char octal[8];
    std::snprintf(octal, sizeof octal, "%o",
                  static_cast<unsigned>(fs::status(folder).permissions() & fs::perms::all));
    return octal;
}

TEST(WithoutSessionBus, TheWindowShowsAndAClosedWindowStaysOnTheTaskBar) {
    auto session = ProgramSession::start({.bus_override = "unix:path=/nonexistent/velinor-bus"});
    ASSERT_TRUE(session);
    const XWindow window = shown_main_window(*session);
    ASSERT_NE(window, 0u) << session->program().standard_error();

    session->x().request_close(window);
    EXPECT_TRUE(
        wait_until([&] { return session->x().is_minimised(window); }, kWindowManagerTimeout));
    EXPECT_TRUE(session->program().running()) << session->program().standard_error();
    // The engine may add warnings of its own; the program says it once.
    std::vector<std::string> said;
    for (const auto& line : lines_of(session->program().standard_error())) {
        if (line.find("tray icon") != std::string::npos) said.push_back(line);
    }
    ASSERT_EQ(said.size(), 1u) << session->program().standard_error();
    EXPECT_EQ(said[0].rfind("cannot reach the session bus: ", 0), 0u) << said[0];
    EXPECT_TRUE(said[0].ends_with(": running on its own, without a tray icon")) << said[0];
}

TEST(WithoutTrayHost, CloseMinimisesUntilAHostShowsTheIconThenHides) {
    auto session = ProgramSession::start();
    ASSERT_TRUE(session);
    auto& x = session->x();
    const XWindow window = shown_main_window(*session);
    ASSERT_NE(window, 0u) << session->program().standard_error();

    x.request_close(window);
    ASSERT_TRUE(wait_until([&] { return x.is_minimised(window); }, kWindowManagerTimeout));

    auto watcher = test_dbus::StatusNotifierWatcher::start(session->bus_address());
    ASSERT_TRUE(watcher) << watcher.error().text;
    const std::string item = item_bus_name(session->program().pid()) + test_dbus::kItemObjectPath;
    ASSERT_TRUE(test_dbus::spin_until([&] { return (*watcher)->registered_items().size() == 1; }))
        << session->program().standard_error();
    EXPECT_EQ((*watcher)->registered_items().front(), item);

    x.request_close(window);
    EXPECT_TRUE(test_dbus::poll_until(
        [&] { return !x.is_minimised(window) && !x.is_viewable(window); }, kWindowManagerTimeout));
    EXPECT_TRUE(session->program().running()) << session->program().standard_error();
}

TEST(EndSignals, EndTheProgramAsQuitDoesAndLeaveNothingBehind) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        auto session = ProgramSession::start();
        ASSERT_TRUE(session);
        auto watcher = test_dbus::StatusNotifierWatcher::start(session->bus_address());
        ASSERT_TRUE(watcher) << watcher.error().text;
        ASSERT_NE(shown_main_window(*session), 0u) << session->program().standard_error();
        const std::string item = item_bus_name(session->program().pid());
        ASSERT_TRUE(test_dbus::spin_until(
            [&] { return (*watcher)->registered_items().size() == 1; }, kProgramTimeout));

        session->program().send_signal(signal);

        ASSERT_TRUE(
            test_dbus::poll_until([&] { return !session->program().running(); }, kProgramTimeout));
        EXPECT_EQ(session->program().wait_for_exit(0ms), 0) << session->program().standard_error();
        EXPECT_TRUE(test_dbus::spin_until([&] { return (*watcher)->registered_items().empty(); }));
        auto host = test_dbus::connect_to_bus(session->bus_address());
        ASSERT_TRUE(host) << host.error().text;
        const auto owned = test_dbus::name_has_owner(host->get(), item);
        ASSERT_TRUE(owned) << owned.error().text;
        EXPECT_FALSE(*owned);
        EXPECT_TRUE(wait_until([&] { return !session->program().group_alive(); }, kProgramTimeout))
            << "a helper process of the program is left";
    }
}

// The page stores the value given in its address and asks for /stored; without
// one it reports what it finds by asking for /found/<value>.
constexpr const char* kStoragePage = R"html(<!doctype html><title>storage</title><script>
const wanted = new URLSearchParams(location.search).get('set');
if (wanted !== null) {
  localStorage.setItem('kept', wanted);
  fetch('/stored');
} else {
  fetch('/found/' + localStorage.getItem('kept'));
}
</script>)html";

TEST(EndSignals, WhatThePageStoredASecondBeforeSigtermIsThereAtTheNextStart) {
    auto server = StaticHttpServer::start(kStoragePage);
    ASSERT_TRUE(server) << server.error().text;
    auto requested = [&](const std::string& target) {
        const auto targets = (*server)->requested_targets();
        return std::find(targets.begin(), targets.end(), target) != targets.end();
    };
    auto session = ProgramSession::start(
        {.executable = VELINOR_STORAGE_PROGRAM, .arguments = {(*server)->origin() + "/?set=v1"}});
    ASSERT_TRUE(session);
    ASSERT_TRUE(wait_until([&] { return requested("/stored"); }, kProgramTimeout))
        << session->program().standard_error();
    std::this_thread::sleep_for(1s);
    session->program().send_signal(SIGTERM);
    EXPECT_EQ(session->program().wait_for_exit(kProgramTimeout), 0)
        << session->program().standard_error();
    ASSERT_TRUE(wait_until([&] { return !session->program().group_alive(); }, kProgramTimeout));

    auto next = session->start_another({VELINOR_STORAGE_PROGRAM, (*server)->origin() + "/"});
    ASSERT_TRUE(next) << next.error().text;
    EXPECT_TRUE(wait_until(
        [&] {
            const auto targets = (*server)->requested_targets();
            return std::any_of(targets.begin(), targets.end(),
                               [](const std::string& t) { return t.starts_with("/found/"); });
        },
        kProgramTimeout))
        << next->standard_error();
    EXPECT_TRUE(requested("/found/v1"));
}

TEST(ProfileFolders, AreTheOwnersAloneAndAnOpenProfileIsTightened) {
    auto session = ProgramSession::start();
    ASSERT_TRUE(session);
    ASSERT_NE(shown_main_window(*session), 0u) << session->program().standard_error();
    const fs::path profile = session->home() / "data" / kIdentifier;
    const fs::path cache = session->home() / "cache" / kIdentifier;
    EXPECT_EQ(access_of(profile), "700");
    EXPECT_EQ(access_of(cache), "700");
    session->program().terminate();

    fs::permissions(profile, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    auto again = session->start_another({VELINOR_EXECUTABLE});
    ASSERT_TRUE(again) << again.error().text;
    EXPECT_TRUE(wait_until([&] { return access_of(profile) == "700"; }, kProgramTimeout))
        << again->standard_error();
}

TEST(ProfileFolders, RelativeBaseFoldersAreIgnoredForTheDefaultsUnderHome) {
    char home_template[] = "/tmp/velinor-e2e-home-XXXXXX";
    ASSERT_NE(mkdtemp(home_template), nullptr);
    const fs::path home = home_template;
    ProgramSession::Options options;
    options.home = home;
    // Started from the home folder, where the relative values would land.
    options.launcher = {"/usr/bin/env", "-C", home.string()};
    options.environment = {
        {"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", "cache"}, {"XDG_CONFIG_HOME", "config"}};
    {
        auto session = ProgramSession::start(options);
        ASSERT_TRUE(session);
        ASSERT_NE(shown_main_window(*session), 0u) << session->program().standard_error();
        EXPECT_TRUE(fs::is_directory(home / ".local" / "share" / kIdentifier));
        EXPECT_TRUE(fs::is_directory(home / ".cache" / kIdentifier));
        EXPECT_FALSE(fs::exists(home / "data"));
        EXPECT_FALSE(fs::exists(home / "cache"));
        EXPECT_FALSE(fs::exists(home / "config"));
    }
    std::error_code ignored;
    fs::remove_all(home, ignored);
}

// A first instance that is stopped cannot answer: a new start says so in a
// dialog of its own, since a user who started it from the desktop sees no
// standard error, and ends once the dialog is closed.
TEST(SecondStart, FindingTheFirstInstanceStoppedSaysSoInADialogAndEnds) {
    auto session = ProgramSession::start();
    ASSERT_TRUE(session);
    ASSERT_NE(shown_main_window(*session), 0u) << session->program().standard_error();
    session->program().send_signal(SIGSTOP);

    auto second = session->start_another({VELINOR_EXECUTABLE});
    ASSERT_TRUE(second) << second.error().text;
    XWindow dialog = 0;
    EXPECT_TRUE(wait_until(
        [&] {
            const auto windows = session->x().windows_of(second->pid(), "Velinor");
            if (windows.empty()) return !second->running();
            dialog = windows.front();
            return session->x().is_viewable(dialog);
        },
        kProgramTimeout))
        << second->standard_error();
    ASSERT_NE(dialog, 0u) << second->standard_error();
    EXPECT_EQ(session->x().top_level_windows_of(second->pid()).size(), 1u);
    EXPECT_TRUE(second->running());

    session->x().request_close(dialog);
    EXPECT_EQ(second->wait_for_exit(kProgramTimeout), 101) << second->standard_error();
    EXPECT_NE(second->standard_error().find("the running instance did not answer"),
              std::string::npos)
        << second->standard_error();
    session->program().send_signal(SIGCONT);
}

// Something else on the bus that holds the program's name cannot keep it
// from starting: it runs as a copy of its own.
TEST(SecondStart, ANameHeldByAnotherProgramStartsAnIndependentCopy) {
    ProgramSession::Options options;
    // The session's own program stays out of the way.
    options.executable = "/bin/sleep";
    options.arguments = {"600"};
    auto session = ProgramSession::start(options);
    ASSERT_TRUE(session);
    auto impostor = test_dbus::connect_to_bus(session->bus_address());
    ASSERT_TRUE(impostor) << impostor.error().text;
    constexpr guint32 kDoNotQueue = 4;
    const auto owned = test_dbus::call_method(
        impostor->get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", kIdentifier, kDoNotQueue), G_VARIANT_TYPE("(u)"));
    ASSERT_TRUE(owned) << owned.error().text;

    auto program = session->start_another({VELINOR_EXECUTABLE});
    ASSERT_TRUE(program) << program.error().text;
    XWindow window = 0;
    EXPECT_TRUE(wait_until(
        [&] {
            const auto windows = session->x().windows_of(program->pid(), "Velinor");
            if (windows.empty()) return !program->running();
            window = windows.front();
            return session->x().is_viewable(window);
        },
        kProgramTimeout))
        << program->standard_error();
    ASSERT_NE(window, 0u) << program->standard_error();
    program->send_signal(SIGTERM);
    EXPECT_EQ(program->wait_for_exit(kProgramTimeout), 0) << program->standard_error();
    EXPECT_NE(program->standard_error().find(
                  std::string(kIdentifier) +
                  " is held by a program that is not this one: running as an independent copy"),
              std::string::npos)
        << program->standard_error();
}

}  // namespace
}  // namespace e2e
