#include "shell/core/tray/pointer_message.h"

#include <gtest/gtest.h>

#include <vector>

namespace shell::tray {
namespace {

using Action = PointerMessage::Action;
using Kind = TrayIconEvent::Kind;

struct Expected {
    Kind kind;
    ButtonState state;
};

struct Case {
    PointerMessage message;
    bool menu_on_left_click;
    std::vector<Expected> events;
    bool opens_menu;
};

TEST(PointerMessageTest, GivesEventsPerPressAndReleaseAndOpensTheMenuOnTheRightRelease) {
    const std::vector<Case> cases = {
        {{Action::Press, MouseButton::Right}, false, {{Kind::Click, ButtonState::Pressed}}, false},
        {{Action::Release, MouseButton::Right},
         false,
         {{Kind::Click, ButtonState::Released}},
         true},
        {{Action::Release, MouseButton::Left},
         false,
         {{Kind::Click, ButtonState::Released}},
         false},
        {{Action::Release, MouseButton::Left}, true, {{Kind::Click, ButtonState::Released}}, true},
        {{Action::Release, MouseButton::Middle},
         true,
         {{Kind::Click, ButtonState::Released}},
         false},
        {{Action::DoubleClick, MouseButton::Left},
         false,
         {{Kind::Click, ButtonState::Pressed}, {Kind::DoubleClick, ButtonState::Pressed}},
         false},
        {{Action::Move, MouseButton::Left}, true, {{Kind::Move, ButtonState::Released}}, false},
    };
    const PhysicalPosition position{812, 1040};
    const PhysicalRect rect{800, 1030, 24, 24};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << static_cast<int>(c.message.action)
                                        << " button " << static_cast<int>(c.message.button));
        const auto response =
            respond_to_pointer(c.message, "tray-icon-1", position, rect, c.menu_on_left_click);
        ASSERT_EQ(response.events.size(), c.events.size());
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            const auto& event = response.events[i];
            EXPECT_EQ(event.kind, c.events[i].kind);
            if (event.kind == Kind::Click) {
                EXPECT_EQ(event.state, c.events[i].state);
            }
            if (event.kind != Kind::Move) {
                EXPECT_EQ(event.button, c.message.button);
            }
            EXPECT_EQ(event.id, "tray-icon-1");
            EXPECT_EQ(event.position, position);
            EXPECT_EQ(event.rect, rect);
        }
        EXPECT_EQ(response.opens_menu, c.opens_menu);
    }
}

}  // namespace
}  // namespace shell::tray
