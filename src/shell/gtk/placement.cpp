#include "shell/gtk/placement.h"

#include <chrono>
#include <cmath>

#include "shell/gtk/x11_frame.h"

namespace shell::gtk {

namespace {

// How long a new window waits for the window manager to report its frame
// before it is placed without one.
constexpr std::chrono::milliseconds kFrameExtentsWait{500};

MonitorGeometry primary_monitor_geometry(GtkWidget* window) {
    GdkDisplay* display = gtk_widget_get_display(window);
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
    MonitorGeometry geometry;
    if (monitor == nullptr) return geometry;
    const int scale = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle area;
    GdkRectangle work_area;
    gdk_monitor_get_geometry(monitor, &area);
    gdk_monitor_get_workarea(monitor, &work_area);
    auto physical = [scale](const GdkRectangle& r) {
        return PhysicalRect{r.x * scale, r.y * scale, r.width * scale, r.height * scale};
    };
    geometry.area = physical(area);
    geometry.work_area = physical(work_area);
    geometry.scale_factor = scale;
    return geometry;
}

}  // namespace

WindowPlacement::WindowPlacement(GtkWidget* window, const WindowSettings& settings)
    : window_(window),
      inner_size_(settings.inner_size),
      limits_{settings.min_inner_size, std::nullopt},
      center_(settings.center),
      visible_(settings.visible) {
    gtk_widget_add_events(window_, GDK_PROPERTY_CHANGE_MASK);
}

void WindowPlacement::start() {
    if (!center_) {
        if (visible_) gtk_widget_show(window_);
        return;
    }
    gtk_widget_realize(window_);
    if (request_frame_extents(gtk_widget_get_window(window_))) {
        frame_wait_.arm_after(kFrameExtentsWait, [this] {
            place(FrameExtents{});
            return G_SOURCE_REMOVE;
        });
        return;
    }
    place(FrameExtents{});
}

void WindowPlacement::show() {
    visible_ = true;
    if (!frame_wait_.armed()) gtk_widget_show(window_);
}

void WindowPlacement::hide() {
    visible_ = false;
    gtk_widget_hide(window_);
}

void WindowPlacement::property_changed(const GdkEventProperty& event) {
    if (!frame_wait_.armed() || !is_frame_extents_atom(event.atom)) return;
    const auto frame = read_frame_extents(gtk_widget_get_window(window_));
    place(frame.value_or(FrameExtents{}));
}

void WindowPlacement::place(const FrameExtents& frame) {
    frame_wait_.cancel();
    const auto placement =
        centre_in_work_area(inner_size_, limits_, primary_monitor_geometry(window_), frame);
    gtk_window_move(GTK_WINDOW(window_),
                    static_cast<int>(std::lround(placement.logical_position.x)),
                    static_cast<int>(std::lround(placement.logical_position.y)));
    if (visible_) gtk_widget_show(window_);
}

}  // namespace shell::gtk
