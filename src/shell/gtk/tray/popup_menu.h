// The tray item's menu as a GTK popup, for hosts that ask the item to show its
// own menu. Built on first use from the given items, in order; choosing an item
// hands the sink its identifier. Without a display nothing is shown. Main
// thread only.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/core/app/platform.h"

namespace shell::gtk {

class PopupMenu {
public:
    PopupMenu(std::vector<MenuItemSettings> items, MenuEventSink& sink);
    ~PopupMenu();

    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    // Opens the menu with its lower-left corner at the pointer.
    void pop_up_at_pointer();

private:
    static void on_item_activate(GtkMenuItem* item, gpointer self);
    void item_activated(GtkMenuItem* item);
    void build();

    struct EventFree {
        void operator()(GdkEvent* event) const { gdk_event_free(event); }
    };
    struct MenuDestroy {
        void operator()(GtkWidget* menu) const {
            gtk_widget_destroy(menu);
            g_object_unref(menu);
        }
    };

    std::vector<MenuItemSettings> items_;
    MenuEventSink& sink_;
    std::unique_ptr<GtkWidget, MenuDestroy> menu_;
    std::vector<GtkWidget*> item_widgets_;  // parallel to items_, owned by menu_
};

}  // namespace shell::gtk
