#include "shell/core/tray/pointer_message.h"

namespace shell::tray {

PointerResponse respond_to_pointer(PointerMessage message, const std::string& icon_id,
                                   PhysicalPosition position, PhysicalRect icon_rect,
                                   bool menu_on_left_click) {
    auto event = [&](TrayIconEvent::Kind kind, ButtonState state) {
        return TrayIconEvent{kind, message.button, state, icon_id, position, icon_rect};
    };
    PointerResponse response;
    switch (message.action) {
        case PointerMessage::Action::Press:
            response.events.push_back(event(TrayIconEvent::Kind::Click, ButtonState::Pressed));
            break;
        case PointerMessage::Action::Release:
            response.events.push_back(event(TrayIconEvent::Kind::Click, ButtonState::Released));
            response.opens_menu = message.button == MouseButton::Right ||
                                  (message.button == MouseButton::Left && menu_on_left_click);
            break;
        case PointerMessage::Action::DoubleClick:
            // It stands for the second press, which is still a press of its own.
            response.events.push_back(event(TrayIconEvent::Kind::Click, ButtonState::Pressed));
            response.events.push_back(
                event(TrayIconEvent::Kind::DoubleClick, ButtonState::Pressed));
            break;
        case PointerMessage::Action::Move: {
            TrayIconEvent move = event(TrayIconEvent::Kind::Move, ButtonState::Released);
            move.button = MouseButton::Left;
            response.events.push_back(move);
            break;
        }
    }
    return response;
}

}  // namespace shell::tray
