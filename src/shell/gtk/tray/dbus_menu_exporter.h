// Exports a tray item's menu on the session bus with libdbusmenu-glib: one
// root holding exactly the given items, in order, with their texts and enabled
// flags. A host choosing an item, by Event or by EventGroup, calls on_item with
// the item's identifier on the main loop. The library exports on the process's
// session bus connection once the main loop runs. Main thread only.
#pragma once

#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "shell/core/api/menu.h"
#include "shell/gtk/tray/glib_handles.h"

namespace shell::gtk::tray {

class DbusMenuExporter {
public:
    DbusMenuExporter(const char* object_path, std::span<const MenuItemSettings> items,
                     std::function<void(const std::string&)> on_item);
    ~DbusMenuExporter();

    DbusMenuExporter(const DbusMenuExporter&) = delete;
    DbusMenuExporter& operator=(const DbusMenuExporter&) = delete;

private:
    struct Entry {
        GObjectPtr<DbusmenuMenuitem> item;
        std::string id;
    };

    static void on_item_activated(DbusmenuMenuitem* item, guint timestamp, gpointer self);
    void item_activated(DbusmenuMenuitem* item);

    std::function<void(const std::string&)> on_item_;
    GObjectPtr<DbusmenuMenuitem> root_;
    std::vector<Entry> entries_;
    GObjectPtr<DbusmenuServer> server_;
};

}  // namespace shell::gtk::tray
