// What a pointer message about a notification-area icon means for the
// program: the icon events to deliver and whether the icon's menu opens. The
// notification area reports each press and release by itself, and a double
// click in place of the second press. Pure; callable from any thread.
#pragma once

#include <string>
#include <vector>

#include "shell/core/window/geometry.h"
#include "shell/core/api/tray_icon.h"

namespace shell::tray {

struct PointerMessage {
    enum class Action { Press, Release, DoubleClick, Move };
    Action action = Action::Move;
    MouseButton button = MouseButton::Left;  // for all but Move
};

struct PointerResponse {
    std::vector<TrayIconEvent> events;
    bool opens_menu = false;  // at the pointer, once the events are delivered
};

PointerResponse respond_to_pointer(PointerMessage message, const std::string& icon_id,
                                   PhysicalPosition position, PhysicalRect icon_rect,
                                   bool menu_on_left_click);

}  // namespace shell::tray
