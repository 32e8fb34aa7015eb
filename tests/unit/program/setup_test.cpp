#include "main/setup.h"

#include <gtest/gtest.h>

#include "fake_shell.h"

namespace velinor {
namespace {

TEST(Setup, CreatesWindowThenTrayThenAttachesTheCloseHandler) {
    fake::FakeApp app;
    ASSERT_TRUE(setup(app).has_value());
    EXPECT_EQ(app.log, (fake::Log{"create_window widget", "create_menu_item open",
                                  "create_menu_item hide", "create_menu_item quit", "create_menu",
                                  "create_tray_icon", "on_window_event"}));
    auto& window = *app.windows.at("widget");
    app.log.clear();
    EXPECT_FALSE(window.deliver(shell::CloseRequested{}));
    EXPECT_EQ(app.log, fake::Log{"hide"});
}

TEST(Setup, StopsAtTheFirstFailingStepAndReturnsItsError) {
    const struct {
        const char* failing;
        const char* error;
        const char* last_call;
    } cases[] = {
        {"create_window", "no window today", "create_window widget"},
        {"create_menu", "no menu", "create_menu"},
        {"create_tray_icon", "no tray", "create_tray_icon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        fake::FakeApp app;
        app.failing.insert(c.failing);
        auto result = setup(app);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().text, c.error);
        EXPECT_EQ(app.log.back(), c.last_call);
    }
}

}  // namespace
}  // namespace velinor
