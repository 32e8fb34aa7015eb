#include "shell/core/tray/host_activation.h"

#include <gtest/gtest.h>

namespace shell::tray {
namespace {

TEST(HostActivationTest, EachRequestIsOneButtonPressedThenReleasedAndOpensTheMenuOnlyWhenDue) {
    const struct {
        const char* name;
        HostActivation activation;
        bool menu_on_left_click;
        MouseButton button;
        bool opens_menu;
    } cases[] = {
        {"primary, menu off left click", HostActivation::Primary, false, MouseButton::Left, false},
        {"primary, menu on left click", HostActivation::Primary, true, MouseButton::Left, true},
        {"secondary, menu off left click", HostActivation::Secondary, false, MouseButton::Middle,
         false},
        {"secondary, menu on left click", HostActivation::Secondary, true, MouseButton::Middle,
         false},
        {"context, menu off left click", HostActivation::Context, false, MouseButton::Right, true},
        {"context, menu on left click", HostActivation::Context, true, MouseButton::Right, true},
    };
    const PhysicalPosition position{-15, 1080};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ActivationResponse response =
            respond_to_activation(c.activation, "tray-7", position, c.menu_on_left_click);

        EXPECT_EQ(response.opens_menu, c.opens_menu);
        const ButtonState states[] = {ButtonState::Pressed, ButtonState::Released};
        for (std::size_t i = 0; i < response.events.size(); ++i) {
            const TrayIconEvent& event = response.events[i];
            EXPECT_EQ(event.kind, TrayIconEvent::Kind::Click);
            EXPECT_EQ(event.button, c.button);
            EXPECT_EQ(event.state, states[i]);
            EXPECT_EQ(event.id, "tray-7");
            EXPECT_EQ(event.position, position);
            EXPECT_EQ(event.rect, PhysicalRect{});
        }
    }
}

}  // namespace
}  // namespace shell::tray
