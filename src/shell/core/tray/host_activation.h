// What a notification-area host's request on a tray item means for the
// program: the click events to deliver and whether the item's menu opens.
// Hosts report a whole click at once, so each request becomes a press followed
// by a release of one button. Pure; callable from any thread.
#pragma once

#include <array>
#include <string>

#include "shell/core/window/geometry.h"
#include "shell/core/api/tray_icon.h"

namespace shell::tray {

enum class HostActivation {
    Primary,    // the host's main action, a left click
    Secondary,  // a middle click
    Context,    // the host asks the item to show its menu, a right click
};

struct ActivationResponse {
    std::array<TrayIconEvent, 2> events;  // press, then release
    bool opens_menu = false;
};

// The icon's rectangle is unknown to such hosts and stays empty.
ActivationResponse respond_to_activation(HostActivation activation, const std::string& icon_id,
                                         PhysicalPosition position, bool menu_on_left_click);

}  // namespace shell::tray
