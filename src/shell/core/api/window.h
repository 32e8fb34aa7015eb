// Top-level windows hosting a web view. The shell owns every window; callers
// hold shared handles and find windows again by label. All calls belong on
// the main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "shell/core/window/geometry.h"
#include "shell/core/base/result.h"
#include "shell/core/parse/url.h"

namespace shell {

// The window's close button, the window manager's close or a keyboard close.
struct CloseRequested {
    void prevent_close() { prevented = true; }
    bool prevented = false;
};

struct Focused {
    bool focused = false;
};

// Files dragged over or dropped on a window; the page never sees them.
struct DragDrop {
    enum class Kind { Enter, Over, Drop, Leave };
    Kind kind = Kind::Enter;
    std::vector<std::string> paths;  // for Enter and Drop
    PhysicalPosition position;       // in the client area, for all but Leave
};

// One of the page's notifications was clicked on the desktop: the user asks
// for the window, as from the tray.
struct NotificationClicked {};

using WindowEvent = std::variant<CloseRequested, Focused, DragDrop, NotificationClicked>;
using WindowEventHandler = std::function<void(WindowEvent&)>;
using NavigationFilter = std::function<bool(const Url&)>;

struct WindowSettings {
    std::string label;
    Url url;  // outside address the web view loads
    std::string title;
    LogicalSize inner_size{800, 600};
    std::optional<LogicalSize> min_inner_size;
    bool visible = true;
    bool center = false;
    // Decides every navigation the web view starts; absent lets all through.
    NavigationFilter navigation_filter;
    // The hosts whose https pages the filter lets the window show, where it
    // is that simple: the engine then stops the window's other pages before
    // their request goes out. The filter still judges what gets through.
    std::vector<std::string> allowed_hosts;
};

class Window {
public:
    virtual ~Window() = default;

    virtual const std::string& label() const = 0;

    // Performed at once, before the call returns.
    virtual Status show() = 0;
    virtual Status unminimize() = 0;
    virtual Status set_focus() = 0;
    virtual Status hide() = 0;
    // Leaves the window on the task bar or dock, unlike hide.
    virtual Status minimize() = 0;

    // Queued to the event loop; takes effect once the current dispatch returns.
    virtual void on_window_event(WindowEventHandler handler) = 0;
};

}  // namespace shell
