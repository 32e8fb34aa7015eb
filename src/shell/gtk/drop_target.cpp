#include "shell/gtk/drop_target.h"

#include <utility>

#include "shell/gtk/glib_ptr.h"

namespace shell::gtk {

namespace {

constexpr const char* kUriListTarget = "text/uri-list";

// Local file paths when every entry of the list is a local file, else nothing.
std::optional<std::vector<std::string>> file_paths(GtkSelectionData* data) {
    if (gtk_selection_data_get_length(data) <= 0) return std::nullopt;
    gchar** uris = gtk_selection_data_get_uris(data);
    if (uris == nullptr) return std::nullopt;
    std::vector<std::string> paths;
    bool all_files = uris[0] != nullptr;
    for (gchar** uri = uris; *uri != nullptr && all_files; ++uri) {
        gchar* host = nullptr;
        GCharPtr path(g_filename_from_uri(*uri, &host, nullptr));
        GCharPtr owned_host(host);
        // A file on another machine has no local path, whatever its path part says.
        const bool local = owned_host == nullptr || g_strcmp0(host, "localhost") == 0;
        if (path && local) {
            paths.emplace_back(path.get());
        } else {
            all_files = false;
        }
    }
    g_strfreev(uris);
    if (!all_files) return std::nullopt;
    return paths;
}

// GTK emits a leave on the way into each drop; the drop follows and ends the drag itself.
bool dropping_now() {
    GdkEvent* event = gtk_get_current_event();
    if (event == nullptr) return false;
    const bool dropping = gdk_event_get_event_type(event) == GDK_DROP_START;
    gdk_event_free(event);
    return dropping;
}

}  // namespace

DropTarget::DropTarget(GtkWidget* window, GtkWidget* web_view, Sink sink)
    : window_(window), sink_(std::move(sink)) {
    gtk_drag_dest_unset(web_view);
    static const GtkTargetEntry targets[] = {{const_cast<gchar*>(kUriListTarget), 0, 0}};
    gtk_drag_dest_set(window_, GtkDestDefaults(0), targets, G_N_ELEMENTS(targets), GDK_ACTION_COPY);
    g_signal_connect(window_, "drag-motion", G_CALLBACK(&DropTarget::on_motion), this);
    g_signal_connect(window_, "drag-leave", G_CALLBACK(&DropTarget::on_leave), this);
    g_signal_connect(window_, "drag-drop", G_CALLBACK(&DropTarget::on_drop), this);
    g_signal_connect(window_, "drag-data-received", G_CALLBACK(&DropTarget::on_data_received),
                     this);
}

DropTarget::~DropTarget() { g_signal_handlers_disconnect_by_data(window_, this); }

PhysicalPosition DropTarget::to_physical(int x, int y) const {
    const int scale = gtk_widget_get_scale_factor(window_);
    return {x * scale, y * scale};
}

gboolean DropTarget::on_motion(GtkWidget* widget, GdkDragContext* context, int x, int y, guint time,
                               gpointer self) {
    auto* target = static_cast<DropTarget*>(self);
    const GdkAtom uri_list = gtk_drag_dest_find_target(widget, context, nullptr);
    if (uri_list == GDK_NONE) {
        gdk_drag_status(context, GdkDragAction(0), time);
        return FALSE;
    }
    target->x_ = x;
    target->y_ = y;
    if (target->current_ != context) {
        target->current_ = context;
        target->is_file_list_.reset();
        target->pending_ = Pending::Enter;
        gtk_drag_get_data(widget, context, uri_list, time);
        return TRUE;
    }
    if (!target->is_file_list_) return TRUE;
    if (!*target->is_file_list_) {
        gdk_drag_status(context, GdkDragAction(0), time);
        return FALSE;
    }
    target->sink_(DragDrop{DragDrop::Kind::Over, {}, target->to_physical(x, y)});
    gdk_drag_status(context, GDK_ACTION_COPY, time);
    return TRUE;
}

void DropTarget::on_leave(GtkWidget*, GdkDragContext* context, guint, gpointer self) {
    auto* target = static_cast<DropTarget*>(self);
    if (target->current_ != context || target->pending_ == Pending::Drop || dropping_now()) return;
    if (target->is_file_list_.value_or(false))
        target->sink_(DragDrop{DragDrop::Kind::Leave, {}, {}});
    target->current_ = nullptr;
    target->is_file_list_.reset();
    target->pending_ = Pending::None;
}

gboolean DropTarget::on_drop(GtkWidget* widget, GdkDragContext* context, int x, int y, guint time,
                             gpointer self) {
    auto* target = static_cast<DropTarget*>(self);
    const GdkAtom uri_list = gtk_drag_dest_find_target(widget, context, nullptr);
    if (uri_list == GDK_NONE || (target->is_file_list_ && !*target->is_file_list_)) {
        gtk_drag_finish(context, FALSE, FALSE, time);
        target->current_ = nullptr;
        target->is_file_list_.reset();
        target->pending_ = Pending::None;
        return TRUE;
    }
    target->current_ = context;
    target->x_ = x;
    target->y_ = y;
    target->pending_ = Pending::Drop;
    gtk_drag_get_data(widget, context, uri_list, time);
    return TRUE;
}

void DropTarget::on_data_received(GtkWidget*, GdkDragContext* context, int, int,
                                  GtkSelectionData* data, guint, guint time, gpointer self) {
    static_cast<DropTarget*>(self)->received(context, data, time);
}

void DropTarget::received(GdkDragContext* context, GtkSelectionData* data, guint time) {
    auto paths = file_paths(data);
    is_file_list_ = paths.has_value();
    const Pending pending = std::exchange(pending_, Pending::None);
    if (pending == Pending::Drop) {
        if (paths) sink_(DragDrop{DragDrop::Kind::Drop, std::move(*paths), to_physical(x_, y_)});
        gtk_drag_finish(context, paths.has_value(), FALSE, time);
        current_ = nullptr;
        is_file_list_.reset();
        return;
    }
    if (pending == Pending::Enter && paths) {
        sink_(DragDrop{DragDrop::Kind::Enter, std::move(*paths), to_physical(x_, y_)});
        gdk_drag_status(context, GDK_ACTION_COPY, time);
        return;
    }
    gdk_drag_status(context, GdkDragAction(0), time);
}

}  // namespace shell::gtk
