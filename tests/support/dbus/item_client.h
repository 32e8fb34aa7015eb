// What a notification-area host does with a tray item, for tests: read the
// item's properties, send it clicks, read its exported menu and choose from it
// by Event or EventGroup. Each call waits for its reply while iterating the
// default main context. Main thread only.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <string>
#include <vector>

#include "shell/core/base/result.h"
#include "shell/gtk/tray/dbus_names.h"

namespace velinor::test_dbus {

using shell::gtk::dbus::kItemObjectPath;

struct Pixmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> argb;
};

struct ItemToolTip {
    std::string icon_name;
    std::vector<Pixmap> icon_pixmaps;
    std::string title;
    std::string description;
};

struct ItemProperties {
    std::string category;
    std::string id;
    std::string title;
    std::string status;
    std::int32_t window_id = -1;
    std::string icon_name;
    std::vector<Pixmap> icon_pixmaps;
    ItemToolTip tool_tip;
    bool item_is_menu = true;
    std::string menu;  // object path
};

// Fails when a property is missing or has the wrong type.
shell::Result<ItemProperties> read_item_properties(GDBusConnection* bus,
                                                   const std::string& item_bus_name);

// method: "Activate", "SecondaryActivate" or "ContextMenu".
shell::Status click_item(GDBusConnection* bus, const std::string& item_bus_name,
                         const std::string& method, std::int32_t x, std::int32_t y);
shell::Status scroll_item(GDBusConnection* bus, const std::string& item_bus_name,
                          std::int32_t delta, const std::string& orientation);

// One node of a menu layout; absent properties read as the protocol's defaults.
struct MenuNode {
    std::int32_t id = 0;
    std::string type = "standard";
    std::string label;
    bool enabled = true;
    bool visible = true;
    std::string children_display;
    std::vector<MenuNode> children;
};

struct MenuAddress {
    std::string bus_name;
    std::string path;
};

// The menu library exports the menu once the item's main loop has run, and
// tells hosts so with LayoutUpdated; this waits until the menu answers.
shell::Status wait_for_menu(GDBusConnection* bus, const MenuAddress& menu);

// GetLayout of the whole tree from the root.
shell::Result<MenuNode> read_menu_layout(GDBusConnection* bus, const MenuAddress& menu);
shell::Result<std::uint32_t> read_menu_version(GDBusConnection* bus, const MenuAddress& menu);

shell::Status send_menu_event(GDBusConnection* bus, const MenuAddress& menu, std::int32_t item_id,
                              const std::string& event = "clicked");
// Fails when the menu reports an id error for any of the events.
shell::Status send_menu_event_group(GDBusConnection* bus, const MenuAddress& menu,
                                    const std::vector<std::int32_t>& item_ids,
                                    const std::string& event = "clicked");
shell::Result<bool> about_to_show(GDBusConnection* bus, const MenuAddress& menu,
                                  std::int32_t item_id);
// Fails when the menu reports an id error.
shell::Status about_to_show_group(GDBusConnection* bus, const MenuAddress& menu,
                                  const std::vector<std::int32_t>& item_ids);

}  // namespace velinor::test_dbus
