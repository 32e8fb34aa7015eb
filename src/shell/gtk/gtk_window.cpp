#include "shell/gtk/gtk_window.h"

#include <cmath>
#include <utility>

#include "shell/gtk/key_chord.h"
#include "shell/gtk/x11_frame.h"

namespace shell::gtk {

namespace {

// How long a new window waits for the window manager to report its frame
// before it is placed without one.
constexpr guint kFrameExtentsWaitMs = 500;
// A refused focus request is tried again once, after this delay.
constexpr guint kFocusRetryMs = 200;

GObjectPtr<GdkPixbuf> pixbuf_from(const ImageView& image) {
    const GBytesPtr bytes(g_bytes_new(image.rgba.data(), image.rgba.size()));
    return GObjectPtr<GdkPixbuf>(gdk_pixbuf_new_from_bytes(
        bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
        static_cast<int>(image.height), static_cast<int>(image.width * 4)));
}

bool image_is_consistent(const ImageView& image) {
    return image.width > 0 && image.height > 0 &&
           image.rgba.size() == std::size_t{image.width} * image.height * 4;
}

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

std::unique_ptr<GtkNativeWindow> GtkNativeWindow::create(const WindowSettings& settings,
                                                         WebKitWebView* web_view,
                                                         Downloads& downloads,
                                                         WebKitUserContentFilterStore* rule_store,
                                                         const std::optional<ImageView>& icon,
                                                         NativeWindowSink& sink) {
    std::unique_ptr<GtkNativeWindow> window(
        new GtkNativeWindow(settings, web_view, downloads, sink));
    window->build(icon, rule_store);
    return window;
}

GtkNativeWindow::GtkNativeWindow(const WindowSettings& settings, WebKitWebView* web_view,
                                 Downloads& downloads, NativeWindowSink& sink)
    : settings_(settings), sink_(sink), web_view_(web_view), downloads_(downloads) {}

GtkNativeWindow::~GtkNativeWindow() {
    if (placement_timeout_ != 0) g_source_remove(placement_timeout_);
    cancel_focus_retry();
    if (window_ != nullptr) {
        release_view();
        g_signal_handlers_disconnect_by_data(window_, this);
        g_signal_handlers_disconnect_by_data(web_view_, this);
        gtk_widget_destroy(window_);
    }
}

void GtkNativeWindow::release_view() {
    downloads_.detach(web_view_);
    navigation_guard_.reset();
    top_frame_rules_.reset();
    load_recovery_.reset();
    process_recovery_.reset();
    page_recovery_.reset();
    engine_notice_.reset();
    find_bar_.reset();
    file_chooser_.reset();
    notices_.reset();
    link_bubble_.reset();
    permission_bar_.reset();
}

void GtkNativeWindow::build(const std::optional<ImageView>& icon,
                            WebKitUserContentFilterStore* rule_store) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), settings_.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window_),
                                static_cast<int>(std::lround(settings_.inner_size.width)),
                                static_cast<int>(std::lround(settings_.inner_size.height)));
    if (settings_.min_inner_size) {
        GdkGeometry geometry{};
        geometry.min_width = static_cast<int>(std::lround(settings_.min_inner_size->width));
        geometry.min_height = static_cast<int>(std::lround(settings_.min_inner_size->height));
        gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &geometry, GDK_HINT_MIN_SIZE);
    }
    if (icon && image_is_consistent(*icon)) {
        gtk_window_set_icon(GTK_WINDOW(window_), pixbuf_from(*icon).get());
    }
    find_bar_ = std::make_unique<FindBar>(web_view_);
    file_chooser_ = std::make_unique<FileChooser>(web_view_);
    notices_ = std::make_unique<DownloadNotices>();
    link_bubble_ = std::make_unique<LinkBubble>(web_view_);
    permission_bar_ = std::make_unique<PermissionBar>(web_view_, settings_.navigation_filter);
    engine_notice_ = std::make_unique<EngineNotice>(
        [this](NoticeAnswer answer) { page_recovery_->answered(answer); });
    GtkWidget* overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(overlay), GTK_WIDGET(web_view_));
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), find_bar_->widget());
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), notices_->widget());
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), engine_notice_->widget());
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), link_bubble_->widget());
    // The pointer stays over the link under the bubble.
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay), link_bubble_->widget(), TRUE);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), permission_bar_->widget());
    gtk_container_add(GTK_CONTAINER(window_), overlay);
    gtk_widget_show(overlay);
    gtk_widget_add_events(window_, GDK_PROPERTY_CHANGE_MASK);

    g_signal_connect(window_, "delete-event", G_CALLBACK(&GtkNativeWindow::on_delete), this);
    g_signal_connect(window_, "destroy", G_CALLBACK(&GtkNativeWindow::on_destroy), this);
    g_signal_connect(window_, "map-event", G_CALLBACK(&GtkNativeWindow::on_map), this);
    g_signal_connect(window_, "unmap-event", G_CALLBACK(&GtkNativeWindow::on_unmap), this);
    g_signal_connect(window_, "property-notify-event",
                     G_CALLBACK(&GtkNativeWindow::on_property_notify), this);
    g_signal_connect(window_, "focus-in-event", G_CALLBACK(&GtkNativeWindow::on_focus_in), this);
    g_signal_connect(window_, "focus-out-event", G_CALLBACK(&GtkNativeWindow::on_focus_out), this);
    g_signal_connect(window_, "key-press-event", G_CALLBACK(&GtkNativeWindow::on_key_press), this);
    g_signal_connect(web_view_, "scroll-event", G_CALLBACK(&GtkNativeWindow::on_scroll), this);
    navigation_guard_ = std::make_unique<NavigationGuard>(web_view_, settings_.navigation_filter);
    load_recovery_ = std::make_unique<LoadRecovery>(web_view_);
    process_recovery_ = std::make_unique<ProcessRecovery>(web_view_, *engine_notice_);
    page_recovery_ = std::make_unique<PageRecovery>(gtk_widget_get_mapped(window_) != FALSE,
                                                    *load_recovery_, *process_recovery_);
    load_recovery_->report_to(*page_recovery_);
    process_recovery_->report_to(*page_recovery_);
    downloads_.attach(web_view_, *notices_);

    drop_target_ = std::make_unique<DropTarget>(
        window_, GTK_WIDGET(web_view_), [this](DragDrop event) { report(std::move(event)); });

    if (settings_.allowed_hosts.empty()) {
        load_start_address();
    } else {
        // The first page waits for the rules, so that none of its scripts runs without them.
        top_frame_rules_ = TopFrameRules::install(web_view_, rule_store, settings_.allowed_hosts,
                                                  [this] { load_start_address(); });
    }
    gtk_widget_show(GTK_WIDGET(web_view_));

    if (settings_.center) {
        place_and_show();
    } else if (settings_.visible) {
        gtk_widget_show(window_);
    }
}

void GtkNativeWindow::load_start_address() {
    webkit_web_view_load_uri(web_view_, settings_.url.to_string().c_str());
}

void GtkNativeWindow::place_and_show() {
    gtk_widget_realize(window_);
    if (request_frame_extents(gtk_widget_get_window(window_))) {
        awaiting_placement_ = true;
        placement_timeout_ =
            g_timeout_add(kFrameExtentsWaitMs, &GtkNativeWindow::on_placement_timeout, this);
        return;
    }
    apply_placement(FrameExtents{});
}

void GtkNativeWindow::apply_placement(const FrameExtents& frame) {
    awaiting_placement_ = false;
    if (placement_timeout_ != 0) {
        g_source_remove(placement_timeout_);
        placement_timeout_ = 0;
    }
    const SizeLimits limits{settings_.min_inner_size, std::nullopt};
    const auto placement =
        centre_in_work_area(settings_.inner_size, limits, primary_monitor_geometry(window_), frame);
    gtk_window_move(GTK_WINDOW(window_),
                    static_cast<int>(std::lround(placement.logical_position.x)),
                    static_cast<int>(std::lround(placement.logical_position.y)));
    if (settings_.visible) gtk_widget_show(window_);
}

Status GtkNativeWindow::show() {
    if (awaiting_placement_) {
        settings_.visible = true;
        return ok();
    }
    gtk_widget_show(window_);
    return ok();
}

Status GtkNativeWindow::unminimize() {
    gtk_window_deiconify(GTK_WINDOW(window_));
    return ok();
}

Status GtkNativeWindow::set_focus() {
    if (!gtk_widget_get_visible(window_) || gtk_window_is_active(GTK_WINDOW(window_))) return ok();
    present();
    if (focus_retry_ == 0)
        focus_retry_ = g_timeout_add(kFocusRetryMs, &GtkNativeWindow::on_focus_retry, this);
    return ok();
}

Status GtkNativeWindow::hide() {
    cancel_focus_retry();
    if (awaiting_placement_) settings_.visible = false;
    gtk_widget_hide(window_);
    return ok();
}

Status GtkNativeWindow::minimize() {
    gtk_window_iconify(GTK_WINDOW(window_));
    return ok();
}

void GtkNativeWindow::cancel_focus_retry() {
    if (focus_retry_ != 0) {
        g_source_remove(focus_retry_);
        focus_retry_ = 0;
    }
}

void GtkNativeWindow::present() {
    gtk_window_present_with_time(GTK_WINDOW(window_), user_time(gtk_widget_get_window(window_)));
}

void GtkNativeWindow::report(WindowEvent event) { sink_.window_event(event); }

void GtkNativeWindow::run(WindowCommand command) {
    switch (command) {
        case WindowCommand::Reload:
            return page_recovery_->reload_asked();
        case WindowCommand::Print:
            return print();
        case WindowCommand::ZoomIn:
            return zoom(1);
        case WindowCommand::ZoomOut:
            return zoom(-1);
        case WindowCommand::ResetZoom:
            webkit_web_view_set_zoom_level(web_view_, 1.0);
            return;
        case WindowCommand::Back:
            webkit_web_view_go_back(web_view_);
            return;
        case WindowCommand::Forward:
            webkit_web_view_go_forward(web_view_);
            return;
        case WindowCommand::Find:
            return find_bar_->open();
        case WindowCommand::Close:
            // Through the same close request as the window's close button.
            gtk_window_close(GTK_WINDOW(window_));
            return;
        case WindowCommand::Quit:
            sink_.quit_requested();
            return;
    }
}

void GtkNativeWindow::zoom(int steps) {
    webkit_web_view_set_zoom_level(web_view_,
                                   zoom_step(webkit_web_view_get_zoom_level(web_view_), steps));
}

void GtkNativeWindow::print() {
    // Kept until the next print: the job may outlive the dialog.
    print_operation_.reset(webkit_print_operation_new(web_view_));
    webkit_print_operation_run_dialog(print_operation_.get(), GTK_WINDOW(window_));
}

gboolean GtkNativeWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
    WindowEvent event = CloseRequested{};
    static_cast<GtkNativeWindow*>(self)->sink_.window_event(event);
    return std::get<CloseRequested>(event).prevented ? TRUE : FALSE;
}

void GtkNativeWindow::on_destroy(GtkWidget*, gpointer self) {
    auto* window = static_cast<GtkNativeWindow*>(self);
    window->release_view();
    window->window_ = nullptr;
    // The sink may drop this window: the last act.
    window->sink_.window_destroyed();
}

gboolean GtkNativeWindow::on_map(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<GtkNativeWindow*>(self)->page_recovery_->shown_changed(true);
    return FALSE;
}

gboolean GtkNativeWindow::on_unmap(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<GtkNativeWindow*>(self)->page_recovery_->shown_changed(false);
    return FALSE;
}

gboolean GtkNativeWindow::on_property_notify(GtkWidget* widget, GdkEventProperty* event,
                                             gpointer self) {
    auto* window = static_cast<GtkNativeWindow*>(self);
    if (window->awaiting_placement_ && is_frame_extents_atom(event->atom)) {
        const auto frame = read_frame_extents(gtk_widget_get_window(widget));
        window->apply_placement(frame.value_or(FrameExtents{}));
    }
    return FALSE;
}

gboolean GtkNativeWindow::on_focus_in(GtkWidget*, GdkEvent*, gpointer self) {
    auto* window = static_cast<GtkNativeWindow*>(self);
    window->cancel_focus_retry();
    window->report(Focused{true});
    return FALSE;
}

gboolean GtkNativeWindow::on_focus_out(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<GtkNativeWindow*>(self)->report(Focused{false});
    return FALSE;
}

gboolean GtkNativeWindow::on_key_press(GtkWidget*, GdkEventKey* event, gpointer self) {
    const auto command = shortcut_command(key_chord(event));
    if (!command) return FALSE;
    static_cast<GtkNativeWindow*>(self)->run(*command);
    return TRUE;
}

gboolean GtkNativeWindow::on_scroll(GtkWidget*, GdkEventScroll* event, gpointer self) {
    if ((event->state & GDK_CONTROL_MASK) == 0) return FALSE;
    auto* window = static_cast<GtkNativeWindow*>(self);
    int steps = 0;
    switch (event->direction) {
        case GDK_SCROLL_UP:
            steps = 1;
            break;
        case GDK_SCROLL_DOWN:
            steps = -1;
            break;
        case GDK_SCROLL_SMOOTH:
            window->zoom_scroll_ -= event->delta_y;
            steps = static_cast<int>(window->zoom_scroll_);
            window->zoom_scroll_ -= steps;
            break;
        default:
            return FALSE;
    }
    if (steps != 0) window->zoom(steps);
    return TRUE;
}

gboolean GtkNativeWindow::on_placement_timeout(gpointer self) {
    auto* window = static_cast<GtkNativeWindow*>(self);
    window->placement_timeout_ = 0;
    window->apply_placement(FrameExtents{});
    return G_SOURCE_REMOVE;
}

gboolean GtkNativeWindow::on_focus_retry(gpointer self) {
    auto* window = static_cast<GtkNativeWindow*>(self);
    window->focus_retry_ = 0;
    // Presenting would also restore a window the user minimised meanwhile,
    // which the server knows of before this loop has taken in its events.
    GdkWindow* surface = gtk_widget_get_window(window->window_);
    if (surface != nullptr && gtk_widget_get_visible(window->window_) &&
        !minimised_by_server(surface) && !gtk_window_is_active(GTK_WINDOW(window->window_))) {
        window->present();
    }
    return G_SOURCE_REMOVE;
}

}  // namespace shell::gtk
