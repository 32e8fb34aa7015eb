// Notification-area icons. The shell keeps each icon and its handlers until
// its exit clean-up, so callers may drop their handles at once.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "shell/core/window/geometry.h"
#include "shell/core/api/menu.h"
#include "shell/core/context/image.h"

namespace shell {

class App;
class TrayIcon;

enum class MouseButton { Left, Right, Middle };
enum class ButtonState { Pressed, Released };

struct TrayIconEvent {
    enum class Kind { Click, DoubleClick, Enter, Move, Leave };
    Kind kind = Kind::Click;
    MouseButton button = MouseButton::Left;     // for Click and DoubleClick
    ButtonState state = ButtonState::Released;  // for Click
    std::string id;                             // the icon's identifier
    PhysicalPosition position;
    PhysicalRect rect;
};

using MenuEventHandler = void (*)(App&, const MenuEvent&);
using TrayIconEventHandler = void (*)(TrayIcon&, const TrayIconEvent&);

struct TrayIconSettings {
    std::optional<std::string> id;  // assigned by the shell when absent
    std::optional<Image> icon;
    std::optional<std::string> tooltip;
    std::shared_ptr<Menu> menu;
    bool menu_on_left_click = true;
    MenuEventHandler on_menu_event = nullptr;
    TrayIconEventHandler on_tray_icon_event = nullptr;
};

class TrayIcon {
public:
    virtual ~TrayIcon() = default;
    virtual const std::string& id() const = 0;
    virtual App& app() = 0;
};

}  // namespace shell
