#include "main/tray.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_shell.h"
#include "main/main_window.h"

namespace velinor {
namespace {

using Kind = shell::TrayIconEvent::Kind;
using shell::ButtonState;
using shell::MouseButton;

const fake::Log kShowSequence{"show", "unminimize", "set_focus"};

shell::TrayIconEvent icon_event(Kind kind, MouseButton button = MouseButton::Left,
                                ButtonState state = ButtonState::Released) {
    shell::TrayIconEvent event;
    event.kind = kind;
    event.button = button;
    event.state = state;
    return event;
}

TEST(CreateTray, BuildsTheMenuAndTheIcon) {
    fake::FakeApp app;
    ASSERT_TRUE(create_tray(app).has_value());
    EXPECT_EQ(app.log, (fake::Log{"create_menu_item open", "create_menu_item hide",
                                  "create_menu_item quit", "create_menu", "create_tray_icon"}));
    ASSERT_TRUE(app.tray);
    const auto& settings = app.tray->settings;
    ASSERT_TRUE(settings.menu);
    const auto& items = settings.menu->items();
    ASSERT_EQ(items.size(), 3u);
    const std::pair<std::string, std::string> expected[] = {
        {"open", "Otvoriť Velinor"}, {"hide", "Skryť"}, {"quit", "Ukončiť"}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i]->settings().id, expected[i].first);
        EXPECT_EQ(items[i]->settings().text, expected[i].second);
        EXPECT_TRUE(items[i]->settings().enabled);
        EXPECT_FALSE(items[i]->settings().accelerator.has_value());
    }
    const auto& icon = *app.context().default_window_icon;
    ASSERT_TRUE(settings.icon.has_value());
    EXPECT_EQ(*settings.icon, shell::Image::copy_of(icon));
    EXPECT_NE(settings.icon->rgba.data(), icon.rgba.data());
    EXPECT_EQ(settings.tooltip, "Velinor");
    EXPECT_FALSE(settings.id.has_value());
    EXPECT_FALSE(settings.menu_on_left_click);
    EXPECT_EQ(settings.on_menu_event, &handle_menu_event);
    EXPECT_EQ(settings.on_tray_icon_event, &handle_tray_icon_event);
}

TEST(CreateTray, StopsAtTheFirstFailureWithItsError) {
    const struct {
        const char* failing;
        const char* error;
        std::size_t calls;
    } cases[] = {
        {"create_menu_item open", "no item open", 1}, {"create_menu_item hide", "no item hide", 2},
        {"create_menu_item quit", "no item quit", 3}, {"create_menu", "no menu", 4},
        {"create_tray_icon", "no tray", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        fake::FakeApp app;
        app.failing.insert(c.failing);
        auto created = create_tray(app);
        ASSERT_FALSE(created.has_value());
        EXPECT_EQ(created.error().text, c.error);
        EXPECT_EQ(app.log.size(), c.calls);
    }
}

TEST(CreateTrayDeathTest, MissingWindowIconIsFatal) {
    fake::FakeApp app;
    app.mutable_context().default_window_icon.reset();
    EXPECT_EXIT(shell::ignore_error(create_tray(app)), testing::ExitedWithCode(101),
                "^configured application icon\n$");
}

TEST(HandleTrayIconEvent, OnlyALeftReleaseShowsTheWindow) {
    const struct {
        const char* name;
        shell::TrayIconEvent event;
        bool shows;
    } cases[] = {
        {"left release", icon_event(Kind::Click), true},
        {"left press", icon_event(Kind::Click, MouseButton::Left, ButtonState::Pressed), false},
        {"right press", icon_event(Kind::Click, MouseButton::Right, ButtonState::Pressed), false},
        {"right release", icon_event(Kind::Click, MouseButton::Right), false},
        {"middle release", icon_event(Kind::Click, MouseButton::Middle), false},
        {"left double click", icon_event(Kind::DoubleClick), false},
        {"enter", icon_event(Kind::Enter), false},
        {"move", icon_event(Kind::Move), false},
        {"leave", icon_event(Kind::Leave), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::FakeApp app;
        ASSERT_TRUE(create_main_window(app).has_value());
        ASSERT_TRUE(create_tray(app).has_value());
        app.log.clear();
        handle_tray_icon_event(*app.tray, c.event);
        EXPECT_EQ(app.log, c.shows ? kShowSequence : fake::Log{});
    }
}

TEST(HandleMenuEvent, ActsOnExactIdentifiersOnly) {
    const struct {
        const char* id;
        fake::Log expected;
    } cases[] = {
        {"open", kShowSequence},
        {"hide", {"hide"}},
        {"quit", {"request_exit 0"}},
        {"Open", {}},
        {"quit ", {}},
        {"", {}},
        {"exit", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("id \"") + c.id + "\"");
        fake::FakeApp app;
        ASSERT_TRUE(create_main_window(app).has_value());
        app.log.clear();
        handle_menu_event(app, shell::MenuEvent{c.id});
        EXPECT_EQ(app.log, c.expected);
    }
}

TEST(HandleSecondStart, ShowsTheWindowAsOpenDoes) {
    fake::FakeApp app;
    ASSERT_TRUE(create_main_window(app).has_value());
    app.log.clear();
    handle_second_start(app);
    EXPECT_EQ(app.log, kShowSequence);
}

TEST(HandleMenuEvent, WithoutTheWindowOnlyQuitActs) {
    fake::FakeApp app;
    for (const char* id : {"open", "hide", "quit"}) handle_menu_event(app, shell::MenuEvent{id});
    handle_tray_icon_event(*std::make_shared<fake::FakeTrayIcon>(app, shell::TrayIconSettings{}),
                           icon_event(Kind::Click));
    handle_second_start(app);
    EXPECT_EQ(app.log, fake::Log{"request_exit 0"});
}

TEST(ShowMainWindow, RunsAllThreeStepsWhateverFails) {
    for (const char* failing : {"show", "unminimize", "set_focus"}) {
        SCOPED_TRACE(failing);
        fake::Log log;
        std::set<std::string> failures{failing};
        fake::FakeWindow window("widget", log, failures);
        show_main_window(window);
        EXPECT_EQ(log, kShowSequence);
    }
}

}  // namespace
}  // namespace velinor
