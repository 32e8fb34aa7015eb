// A tray icon on Linux: an org.kde.StatusNotifierItem object on the session
// bus, owned under the well-known name org.kde.StatusNotifierItem-<pid>-<n>
// for as long as the item exists, with its menu exported through
// libdbusmenu-glib. The item registers with the notification-area watcher
// whenever one is on the bus, so it comes back after a panel restart.
//
// Host requests become click events (Activate is a left click, SecondaryActivate
// a middle one, ContextMenu a right one that opens the menu) and chosen menu
// items become their identifiers; both reach the sinks on the main loop, as
// does every change of whether a host shows the item.
// Create, use and destroy on the main thread. A sink must not destroy the
// item; request the exit through the event loop instead.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/core/app/platform.h"
#include "shell/core/base/result.h"
#include "shell/gtk/glib_ptr.h"

namespace shell::gtk {

class DbusMenuExporter;
class PopupMenu;
class WatcherRegistration;

class GtkNativeTrayIcon final : public NativeTrayIcon {
public:
    // bus must be the process's session bus connection (g_bus_get_sync), the
    // one the menu library exports on. The settings' application id becomes
    // the item's Id, their id the id of its events. An icon image that cannot
    // be converted leaves the item without one. Fails when the item cannot be
    // exported or its name owned. Both sinks must outlive the item.
    static Result<std::unique_ptr<GtkNativeTrayIcon>> create(GDBusConnection* bus,
                                                             const NativeTrayIconSettings& settings,
                                                             TrayIconEventSink& icon_sink,
                                                             MenuEventSink& menu_sink);
    // Unexports the item and its menu, releases the name and flushes the
    // connection: once this returns the item is gone from the bus.
    ~GtkNativeTrayIcon() override;

    GtkNativeTrayIcon(const GtkNativeTrayIcon&) = delete;
    GtkNativeTrayIcon& operator=(const GtkNativeTrayIcon&) = delete;

    const std::string& bus_name() const { return bus_name_; }

private:
    GtkNativeTrayIcon(GDBusConnection* bus, const NativeTrayIconSettings& settings,
                      TrayIconEventSink& icon_sink, MenuEventSink& menu_sink);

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
    void assert_owner_thread() const;

    const std::thread::id owner_thread_;
    GObjectPtr<GDBusConnection> bus_;
    std::string id_;
    std::string application_id_;
    std::string title_;
    bool menu_on_left_click_;
    TrayIconEventSink& icon_sink_;
    MenuEventSink& menu_sink_;
    GVariantPtr icon_pixmaps_;
    std::string bus_name_;
    guint object_registration_ = 0;
    bool owns_bus_name_ = false;
    std::unique_ptr<DbusMenuExporter> dbus_menu_;
    std::unique_ptr<PopupMenu> popup_menu_;
    std::unique_ptr<WatcherRegistration> watcher_registration_;
};

}  // namespace shell::gtk
