// Exports a tray item's menu on the session bus with libdbusmenu-glib: one
// root holding exactly the given items, in order, with their texts and enabled
// flags. A host choosing an item, by Event or by EventGroup, hands the sink
// the item's identifier on the main loop. The library exports on the process's
// session bus connection once the main loop runs. Main thread only.
#pragma once

#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>

#include <span>
#include <string>
#include <vector>

#include "shell/core/app/platform.h"
#include "shell/gtk/glib_ptr.h"

namespace shell::gtk {

class DbusMenuExporter {
public:
    DbusMenuExporter(const char* object_path, std::span<const MenuItemSettings> items,
                     MenuEventSink& sink);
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

    MenuEventSink& sink_;
    GObjectPtr<DbusmenuMenuitem> root_;
    std::vector<Entry> entries_;
    GObjectPtr<DbusmenuServer> server_;
};

}  // namespace shell::gtk
