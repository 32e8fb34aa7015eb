// Takes drags over a window away from its web view: a list of files raises
// drag events for the window; anything else is refused. The page never sees
// a drag or a drop.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/core/api/window.h"

namespace shell::gtk {

class DropTarget {
public:
    using Sink = std::function<void(DragDrop)>;

    DropTarget(GtkWidget* window, GtkWidget* web_view, Sink sink);
    ~DropTarget();
    DropTarget(const DropTarget&) = delete;
    DropTarget& operator=(const DropTarget&) = delete;

private:
    enum class Pending { None, Enter, Drop };

    PhysicalPosition to_physical(int x, int y) const;
    void received(GdkDragContext* context, GtkSelectionData* data, guint time);

    static gboolean on_motion(GtkWidget*, GdkDragContext* context, int x, int y, guint time,
                              gpointer self);
    static void on_leave(GtkWidget*, GdkDragContext* context, guint time, gpointer self);
    static gboolean on_drop(GtkWidget*, GdkDragContext* context, int x, int y, guint time,
                            gpointer self);
    static void on_data_received(GtkWidget*, GdkDragContext* context, int x, int y,
                                 GtkSelectionData* data, guint info, guint time, gpointer self);

    GtkWidget* window_;
    Sink sink_;
    GdkDragContext* current_ = nullptr;  // the drag being tracked, not owned
    std::optional<bool> is_file_list_;   // unknown until its data arrived
    Pending pending_ = Pending::None;
    int x_ = 0;
    int y_ = 0;
};

}  // namespace shell::gtk
