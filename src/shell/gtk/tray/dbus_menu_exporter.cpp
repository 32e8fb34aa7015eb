#include "shell/gtk/tray/dbus_menu_exporter.h"

#include <utility>

#include "shell/core/tray/menu_label.h"

namespace shell::gtk {

DbusMenuExporter::DbusMenuExporter(const char* object_path, std::span<const MenuItemSettings> items,
                                   MenuEventSink& sink)
    : sink_(sink), root_(dbusmenu_menuitem_new()) {
    dbusmenu_menuitem_property_set(root_.get(), DBUSMENU_MENUITEM_PROP_CHILD_DISPLAY,
                                   DBUSMENU_MENUITEM_CHILD_DISPLAY_SUBMENU);
    entries_.reserve(items.size());
    for (const MenuItemSettings& settings : items) {
        GObjectPtr<DbusmenuMenuitem> item(dbusmenu_menuitem_new());
        const std::string label =
            tray::literal_menu_label(settings.text, tray::MnemonicMarker::Underscore);
        dbusmenu_menuitem_property_set(item.get(), DBUSMENU_MENUITEM_PROP_LABEL, label.c_str());
        dbusmenu_menuitem_property_set_bool(item.get(), DBUSMENU_MENUITEM_PROP_ENABLED,
                                            settings.enabled);
        dbusmenu_menuitem_property_set_bool(item.get(), DBUSMENU_MENUITEM_PROP_VISIBLE, TRUE);
        g_signal_connect(item.get(), DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED,
                         G_CALLBACK(&on_item_activated), this);
        dbusmenu_menuitem_child_append(root_.get(), item.get());
        entries_.push_back(Entry{std::move(item), settings.id});
    }
    server_.reset(dbusmenu_server_new(object_path));
    dbusmenu_server_set_root(server_.get(), root_.get());
}

DbusMenuExporter::~DbusMenuExporter() {
    for (const Entry& entry : entries_) {
        g_signal_handlers_disconnect_by_data(entry.item.get(), this);
    }
}

void DbusMenuExporter::on_item_activated(DbusmenuMenuitem* item, guint, gpointer self) {
    static_cast<DbusMenuExporter*>(self)->item_activated(item);
}

void DbusMenuExporter::item_activated(DbusmenuMenuitem* item) {
    for (const Entry& entry : entries_) {
        if (entry.item.get() == item) {
            sink_.menu_item_chosen(entry.id);
            return;
        }
    }
}

}  // namespace shell::gtk
