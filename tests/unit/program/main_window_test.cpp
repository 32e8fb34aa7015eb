#include "main/main_window.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fake_shell.h"
#include "main/service_domain.h"
#include "main/tray.h"

namespace velinor {
namespace {

// "{d}" stands for the service domain the program was built with.
std::string with_domain(std::string text) {
    for (auto at = text.find("{d}"); at != std::string::npos; at = text.find("{d}")) {
        text.replace(at, 3, kServiceDomain);
    }
    return text;
}

TEST(AllowNavigation, KeepsTheViewOnTheServiceHttpsHosts) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://www.{d}/documents/create", true},
        {"https://{d}/", true},
        {"https://www.{d}:8443/documents", true},
        {"https://WWW.{D}/Documents", true},
        {"https://user:secret@www.{d}/path?q=1#part", true},
        {"http://www.{d}/documents/create", false},
        {"http://{d}/", false},
        {"wss://www.{d}/", false},
        {"https://api.{d}/", false},
        {"https://www.www.{d}/", false},
        {"https://www.{d}.evil.example/", false},
        {"https://evil{d}/", false},
        {"https://www.{d}./", false},
        {"https://www.{d}@evil.example/", false},
        {"about:blank", false},
        {"data:text/html,<p>hi</p>", false},
        {"file:///etc/passwd", false},
        {"https://127.0.0.1/", false},
        {"https://[::1]/", false},
    };
    for (const auto& c : cases) {
        std::string text = with_domain(c.url);
        for (auto at = text.find("{D}"); at != std::string::npos; at = text.find("{D}")) {
            std::string upper(kServiceDomain);
            for (auto& ch : upper)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            text.replace(at, 3, upper);
        }
        SCOPED_TRACE(text);
        auto url = shell::parse_url(text);
        ASSERT_TRUE(url.has_value()) << url.error().text;
        EXPECT_EQ(allow_navigation(*url), c.allowed);
    }
}

TEST(CreateMainWindow, AsksForTheCentredServiceWindow) {
    fake::FakeApp app;
    ASSERT_TRUE(create_main_window(app).has_value());
    ASSERT_EQ(app.created_windows.size(), 1u);
    const auto& settings = app.created_windows.front();
    EXPECT_EQ(settings.label, "widget");
    EXPECT_EQ(settings.url.to_string(), with_domain("https://www.{d}/documents/create"));
    EXPECT_EQ(settings.title, "Velinor");
    EXPECT_EQ(settings.inner_size, (shell::LogicalSize{1180, 820}));
    ASSERT_TRUE(settings.min_inner_size.has_value());
    EXPECT_EQ(*settings.min_inner_size, (shell::LogicalSize{760, 620}));
    EXPECT_TRUE(settings.visible);
    EXPECT_TRUE(settings.center);
    ASSERT_TRUE(settings.navigation_filter);
    EXPECT_TRUE(settings.navigation_filter(settings.url));
    // What the engine stops before a request goes out is what the filter refuses.
    EXPECT_EQ(settings.allowed_hosts,
              (std::vector<std::string>{with_domain("{d}"), with_domain("www.{d}")}));
    for (const auto& host : settings.allowed_hosts) {
        EXPECT_TRUE(settings.navigation_filter(*shell::parse_url("https://" + host + "/")));
    }
}

TEST(CreateMainWindow, ReturnsTheShellErrorUnchanged) {
    fake::FakeApp app;
    app.failing.insert("create_window");
    auto created = create_main_window(app);
    ASSERT_FALSE(created.has_value());
    EXPECT_EQ(created.error().text, "no window today");
}

TEST(HandleMainWindowEvent, RefusesCloseAndHidesOnlyWhileTheTrayIconIsShown) {
    const struct {
        bool tray_shown;
        const char* failing;
        const char* expected;
    } cases[] = {
        {true, "", "hide"},
        {true, "hide", "hide"},
        {false, "", "minimize"},
        {false, "minimize", "minimize"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tray_shown ? "shown" : "not shown") + ", failing " + c.failing);
        fake::FakeApp app;
        app.tray_shown = c.tray_shown;
        std::set<std::string> failing{c.failing};
        fake::FakeWindow window("widget", app.log, failing);
        shell::WindowEvent event = shell::CloseRequested{};
        handle_main_window_event(app, window, event);
        EXPECT_TRUE(std::get<shell::CloseRequested>(event).prevented);
        EXPECT_EQ(app.log, fake::Log{c.expected});
    }
}

TEST(HandleMainWindowEvent, AClickedNotificationBringsTheWindowForwardAsOpenDoes) {
    fake::FakeApp app;
    std::set<std::string> failing;
    fake::FakeWindow window("widget", app.log, failing);
    shell::WindowEvent event = shell::NotificationClicked{};
    handle_main_window_event(app, window, event);
    fake::FakeWindow opened("widget", app.log, failing);
    const fake::Log clicked = std::exchange(app.log, {});
    show_main_window(opened);
    EXPECT_EQ(clicked, app.log);
    EXPECT_FALSE(clicked.empty());
}

TEST(HandleMainWindowEvent, IgnoresEveryOtherEvent) {
    fake::FakeApp app;
    std::set<std::string> failing;
    fake::FakeWindow window("widget", app.log, failing);
    const shell::WindowEvent events[] = {
        shell::Focused{true},
        shell::DragDrop{shell::DragDrop::Kind::Drop, {"/home/user/a.pdf"}, {10, 10}},
        shell::DragDrop{shell::DragDrop::Kind::Enter, {"/home/user/a.pdf"}, {1, 1}},
    };
    for (auto event : events) handle_main_window_event(app, window, event);
    EXPECT_TRUE(app.log.empty());
}

}  // namespace
}  // namespace velinor
