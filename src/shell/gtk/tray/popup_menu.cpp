#include "shell/gtk/tray/popup_menu.h"

#include <utility>

namespace shell::gtk {

PopupMenu::PopupMenu(std::vector<MenuItemSettings> items, MenuEventSink& sink)
    : items_(std::move(items)), sink_(sink) {}

PopupMenu::~PopupMenu() {
    for (GtkWidget* widget : item_widgets_) {
        g_signal_handlers_disconnect_by_data(widget, this);
    }
}

// Hosts ask over the bus, so there is no input event to open the menu with;
// GTK takes its device and time from a stand-in press at the pointer.
void PopupMenu::pop_up_at_pointer() {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) return;
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    if (pointer == nullptr) return;
    if (!menu_) build();

    GdkScreen* screen = nullptr;
    GdkRectangle at_pointer{0, 0, 1, 1};
    gdk_device_get_position(pointer, &screen, &at_pointer.x, &at_pointer.y);
    GdkWindow* root = gdk_screen_get_root_window(screen);
    const std::unique_ptr<GdkEvent, EventFree> trigger(gdk_event_new(GDK_BUTTON_PRESS));
    trigger->button.window = GDK_WINDOW(g_object_ref(root));
    trigger->button.send_event = TRUE;
    trigger->button.time = GDK_CURRENT_TIME;
    trigger->button.x = trigger->button.x_root = at_pointer.x;
    trigger->button.y = trigger->button.y_root = at_pointer.y;
    trigger->button.button = GDK_BUTTON_SECONDARY;
    gdk_event_set_device(trigger.get(), pointer);
    gtk_menu_popup_at_rect(GTK_MENU(menu_.get()), root, &at_pointer, GDK_GRAVITY_NORTH_WEST,
                           GDK_GRAVITY_SOUTH_WEST, trigger.get());
}

void PopupMenu::build() {
    menu_.reset(GTK_WIDGET(g_object_ref_sink(gtk_menu_new())));
    for (const MenuItemSettings& settings : items_) {
        GtkWidget* widget = gtk_menu_item_new_with_label(settings.text.c_str());
        gtk_widget_set_sensitive(widget, settings.enabled);
        g_signal_connect(widget, "activate", G_CALLBACK(&on_item_activate), this);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu_.get()), widget);
        item_widgets_.push_back(widget);
    }
    gtk_widget_show_all(menu_.get());
}

void PopupMenu::on_item_activate(GtkMenuItem* item, gpointer self) {
    static_cast<PopupMenu*>(self)->item_activated(item);
}

void PopupMenu::item_activated(GtkMenuItem* item) {
    for (std::size_t i = 0; i < item_widgets_.size(); ++i) {
        if (item_widgets_[i] == GTK_WIDGET(item)) {
            sink_.menu_item_chosen(items_[i].id);
            return;
        }
    }
}

}  // namespace shell::gtk
