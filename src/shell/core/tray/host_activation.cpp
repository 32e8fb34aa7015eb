#include "shell/core/tray/host_activation.h"

namespace shell::tray {

namespace {

MouseButton button_of(HostActivation activation) {
    switch (activation) {
        case HostActivation::Primary:
            return MouseButton::Left;
        case HostActivation::Secondary:
            return MouseButton::Middle;
        case HostActivation::Context:
            return MouseButton::Right;
    }
    return MouseButton::Left;
}

TrayIconEvent click(MouseButton button, ButtonState state, const std::string& icon_id,
                    PhysicalPosition position) {
    return TrayIconEvent{TrayIconEvent::Kind::Click, button, state, icon_id, position, {}};
}

}  // namespace

ActivationResponse respond_to_activation(HostActivation activation, const std::string& icon_id,
                                         PhysicalPosition position, bool menu_on_left_click) {
    const MouseButton button = button_of(activation);
    return ActivationResponse{
        {click(button, ButtonState::Pressed, icon_id, position),
         click(button, ButtonState::Released, icon_id, position)},
        activation == HostActivation::Context ||
            (activation == HostActivation::Primary && menu_on_left_click),
    };
}

}  // namespace shell::tray
