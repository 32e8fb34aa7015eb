// Carries out the window's commands on its view: zoom, print, back and
// forward, find, close, quit and reload, the last as the page's recovery
// says; and zooms on the wheel turned with Control held. Main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/core/app/platform.h"
#include "shell/core/web/page_recovery.h"
#include "shell/core/web/shortcuts.h"
#include "shell/gtk/find_bar.h"
#include "shell/gtk/glib_ptr.h"

namespace shell::gtk {

class WindowCommands {
public:
    WindowCommands(GtkWidget* window, WebKitWebView* view, FindBar& find_bar,
                   PageRecovery& recovery, NativeWindowSink& sink);
    WindowCommands(const WindowCommands&) = delete;
    WindowCommands& operator=(const WindowCommands&) = delete;

    void run(WindowCommand command);
    // True when the turn was a zoom, which the page then does not scroll by.
    bool wheel_turned(const GdkEventScroll& event);

private:
    void zoom(int steps);
    void print();

    GtkWidget* window_;
    WebKitWebView* view_;
    FindBar& find_bar_;
    PageRecovery& recovery_;
    NativeWindowSink& sink_;
    // Kept until the next print: the job may outlive the dialog.
    GObjectPtr<WebKitPrintOperation> print_operation_;
    double zoom_scroll_ = 0;  // wheel movement not yet turned into a zoom step
};

}  // namespace shell::gtk
