#include "shell/gtk/window_focus.h"

#include <chrono>

#include "shell/gtk/x11_frame.h"

namespace shell::gtk {

namespace {

// A refused focus request is tried again once, after this delay.
constexpr std::chrono::milliseconds kFocusRetry{200};

}  // namespace

void WindowFocus::request() {
    if (!gtk_widget_get_visible(window_) || gtk_window_is_active(GTK_WINDOW(window_))) return;
    present();
    if (retry_.armed()) return;
    retry_.arm_after(kFocusRetry, [this] {
        retry();
        return G_SOURCE_REMOVE;
    });
}

void WindowFocus::present() {
    gtk_window_present_with_time(GTK_WINDOW(window_), user_time(gtk_widget_get_window(window_)));
}

void WindowFocus::retry() {
    // Presenting would also restore a window the user minimised meanwhile,
    // which the server knows of before this loop has taken in its events.
    GdkWindow* surface = gtk_widget_get_window(window_);
    if (surface != nullptr && gtk_widget_get_visible(window_) && !minimised_by_server(surface) &&
        !gtk_window_is_active(GTK_WINDOW(window_))) {
        present();
    }
}

}  // namespace shell::gtk
