// Where a new window goes and when it first shows. A window to be centred
// goes in the middle of the primary monitor's work area with the window
// manager's frame counted, which it asks for before it is mapped and waits
// for a while (placed without a frame when no window manager answers); until
// then, showing and hiding it only say whether it shows once placed. Main
// thread only.
#pragma once

#include <gtk/gtk.h>

#include "shell/core/api/window.h"
#include "shell/core/window/placement.h"
#include "shell/gtk/glib_ptr.h"

namespace shell::gtk {

class WindowPlacement {
public:
    WindowPlacement(GtkWidget* window, const WindowSettings& settings);
    WindowPlacement(const WindowPlacement&) = delete;
    WindowPlacement& operator=(const WindowPlacement&) = delete;

    // Places the window as its settings say, and shows it if they say so.
    void start();
    void show();
    void hide();
    // A property of the window changed: it may be the frame waited for.
    void property_changed(const GdkEventProperty& event);

private:
    void place(const FrameExtents& frame);

    GtkWidget* window_;
    LogicalSize inner_size_;
    SizeLimits limits_;
    bool center_;
    bool visible_;
    LoopSource frame_wait_;  // armed while the window waits for its frame
};

}  // namespace shell::gtk
