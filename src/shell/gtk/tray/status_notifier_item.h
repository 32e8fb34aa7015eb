// A tray icon on Linux: an org.kde.StatusNotifierItem object on the session
// bus, owned under the well-known name org.kde.StatusNotifierItem-<pid>-<n>
// for as long as the item exists, with its menu exported through
// libdbusmenu-glib. The item registers with the notification-area watcher
// whenever one is on the bus, so it comes back after a panel restart.
//
// Host requests become click events (Activate is a left click, SecondaryActivate
// a middle one, ContextMenu a right one that opens the menu) and chosen menu
// items become their identifiers; both reach the callbacks on the main loop.
// Create, use and destroy on the main thread. A callback must not destroy the
// item; request the exit through the event loop instead.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/core/api/menu.h"
#include "shell/core/api/tray_icon.h"
#include "shell/core/base/result.h"
#include "shell/gtk/tray/glib_handles.h"

namespace shell::gtk {

namespace tray {
class DbusMenuExporter;
class PopupMenu;
class WatcherRegistration;
}  // namespace tray

struct TrayItemCallbacks {
    std::function<void(const TrayIconEvent&)> on_icon_event;
    std::function<void(const std::string& item_id)> on_menu_item;
};

class StatusNotifierItem {
public:
    // bus must be the process's session bus connection (g_bus_get_sync), the
    // one the menu library exports on. id becomes the item's Id and the id of
    // its events. An icon image that cannot be converted leaves the item
    // without one. Fails when the item cannot be exported or its name owned.
    static Result<std::unique_ptr<StatusNotifierItem>> create(GDBusConnection* bus, std::string id,
                                                              const TrayIconSettings& settings,
                                                              TrayItemCallbacks callbacks);
    // Unexports the item and its menu, releases the name and flushes the
    // connection: once this returns the item is gone from the bus.
    ~StatusNotifierItem();

    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    const std::string& id() const { return id_; }
    const std::string& bus_name() const { return bus_name_; }

private:
    StatusNotifierItem(GDBusConnection* bus, std::string id, const TrayIconSettings& settings,
                       TrayItemCallbacks callbacks);

    Status export_object();
    Status own_bus_name();
    void start_menus_and_registration(const std::vector<MenuItemSettings>& items);

    static void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                               const gchar* method, GVariant* parameters,
                               GDBusMethodInvocation* invocation, gpointer self);
    static GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                     const gchar* property, GError** error, gpointer self);
    void handle_method_call(const gchar* method, GVariant* parameters,
                            GDBusMethodInvocation* invocation);
    GVariant* property_value(const gchar* property) const;
    void menu_item_chosen(const std::string& item_id);
    void assert_owner_thread() const;

    const std::thread::id owner_thread_;
    tray::GObjectPtr<GDBusConnection> bus_;
    std::string id_;
    std::string title_;
    bool menu_on_left_click_;
    TrayItemCallbacks callbacks_;
    tray::GVariantPtr icon_pixmaps_;
    std::string bus_name_;
    guint object_registration_ = 0;
    bool owns_bus_name_ = false;
    std::unique_ptr<tray::DbusMenuExporter> dbus_menu_;
    std::unique_ptr<tray::PopupMenu> popup_menu_;
    std::unique_ptr<tray::WatcherRegistration> watcher_registration_;
};

}  // namespace shell::gtk
