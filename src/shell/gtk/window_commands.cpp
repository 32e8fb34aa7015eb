#include "shell/gtk/window_commands.h"

namespace shell::gtk {

WindowCommands::WindowCommands(GtkWidget* window, WebKitWebView* view, FindBar& find_bar,
                               PageRecovery& recovery, NativeWindowSink& sink)
    : window_(window), view_(view), find_bar_(find_bar), recovery_(recovery), sink_(sink) {}

void WindowCommands::run(WindowCommand command) {
    switch (command) {
        case WindowCommand::Reload:
            return recovery_.reload_asked();
        case WindowCommand::Print:
            return print();
        case WindowCommand::ZoomIn:
            return zoom(1);
        case WindowCommand::ZoomOut:
            return zoom(-1);
        case WindowCommand::ResetZoom:
            webkit_web_view_set_zoom_level(view_, 1.0);
            return;
        case WindowCommand::Back:
            webkit_web_view_go_back(view_);
            return;
        case WindowCommand::Forward:
            webkit_web_view_go_forward(view_);
            return;
        case WindowCommand::Find:
            return find_bar_.open();
        case WindowCommand::Close:
            // Through the same close request as the window's close button.
            gtk_window_close(GTK_WINDOW(window_));
            return;
        case WindowCommand::Quit:
            sink_.quit_requested();
            return;
    }
}

bool WindowCommands::wheel_turned(const GdkEventScroll& event) {
    if ((event.state & GDK_CONTROL_MASK) == 0) return false;
    int steps = 0;
    switch (event.direction) {
        case GDK_SCROLL_UP:
            steps = 1;
            break;
        case GDK_SCROLL_DOWN:
            steps = -1;
            break;
        case GDK_SCROLL_SMOOTH:
            zoom_scroll_ -= event.delta_y;
            steps = static_cast<int>(zoom_scroll_);
            zoom_scroll_ -= steps;
            break;
        default:
            return false;
    }
    if (steps != 0) zoom(steps);
    return true;
}

void WindowCommands::zoom(int steps) {
    webkit_web_view_set_zoom_level(view_, zoom_step(webkit_web_view_get_zoom_level(view_), steps));
}

void WindowCommands::print() {
    print_operation_.reset(webkit_print_operation_new(view_));
    webkit_print_operation_run_dialog(print_operation_.get(), GTK_WINDOW(window_));
}

}  // namespace shell::gtk
