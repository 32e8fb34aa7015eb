// Gives a window the keyboard focus with a fresh timestamp from the X
// server, so that the window manager takes the request as the user's; a
// refused request is made once more shortly after, unless the window got
// the focus, was hidden or was minimised meanwhile. Main thread only.
#pragma once

#include <gtk/gtk.h>

#include "shell/gtk/glib_ptr.h"

namespace shell::gtk {

class WindowFocus {
public:
    explicit WindowFocus(GtkWidget* window) : window_(window) {}
    WindowFocus(const WindowFocus&) = delete;
    WindowFocus& operator=(const WindowFocus&) = delete;

    // Does nothing for a hidden window or one that has the focus.
    void request();
    // The window got the focus or is being hidden: no retry is due.
    void cancel_retry() { retry_.cancel(); }

private:
    void present();
    void retry();

    GtkWidget* window_;
    LoopSource retry_;
};

}  // namespace shell::gtk
