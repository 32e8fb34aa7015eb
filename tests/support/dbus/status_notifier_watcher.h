// A notification-area watcher for tests: owns org.kde.StatusNotifierWatcher
// on a connection of its own and serves /StatusNotifierWatcher with
// RegisterStatusNotifierItem, RegisterStatusNotifierHost, the
// RegisteredStatusNotifierItems and IsStatusNotifierHostRegistered properties
// and the item and host signals. An item is dropped when its bus name loses its owner. Destroying
// the watcher closes its connection, so its name vanishes as when a panel
// quits; starting another one is the panel coming back. Main thread only;
// it is served from the default main context.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/core/base/result.h"
#include "shell/gtk/glib_ptr.h"
#include "shell/gtk/tray/dbus_names.h"

namespace velinor::test_dbus {

class StatusNotifierWatcher {
public:
    struct Options {
        // Answer this many registrations with failure_error instead of
        // accepting them, as a watcher that is still starting up would.
        int failing_registrations = 0;
        std::string failure_error = "org.freedesktop.DBus.Error.UnknownObject";
        // Whether a host shows the items, as a panel would.
        bool host_registered = true;
    };

    static constexpr const char* kBusName = shell::gtk::dbus::kWatcherBusName;
    static constexpr const char* kObjectPath = shell::gtk::dbus::kWatcherObjectPath;
    static constexpr const char* kInterface = shell::gtk::dbus::kWatcherInterface;

    static shell::Result<std::unique_ptr<StatusNotifierWatcher>> start(
        const std::string& bus_address, Options options);
    static shell::Result<std::unique_ptr<StatusNotifierWatcher>> start(
        const std::string& bus_address) {
        return start(bus_address, Options{});
    }
    ~StatusNotifierWatcher();

    StatusNotifierWatcher(const StatusNotifierWatcher&) = delete;
    StatusNotifierWatcher& operator=(const StatusNotifierWatcher&) = delete;

    // Items as "<bus name><object path>", in order of registration.
    const std::vector<std::string>& registered_items() const { return items_; }
    // Items dropped because their name lost its owner, in order.
    const std::vector<std::string>& unregistered_items() const { return unregistered_; }
    // Every RegisterStatusNotifierItem call received, failed ones included.
    int registration_calls() const { return registration_calls_; }

    // A host coming or going, with its signal.
    void set_host_registered(bool registered);

private:
    struct OwnerWatch {
        StatusNotifierWatcher* watcher;
        std::string item;
        guint watch_id;
    };

    StatusNotifierWatcher(shell::gtk::GObjectPtr<GDBusConnection> bus, Options options);

    shell::Status serve();
    static void on_method_call(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                               const gchar* method, GVariant* parameters,
                               GDBusMethodInvocation* invocation, gpointer self);
    static GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                     const gchar* property, GError** error, gpointer self);
    static void on_owner_vanished(GDBusConnection*, const gchar*, gpointer watch);
    void register_item(const gchar* sender, const gchar* service_or_path,
                       GDBusMethodInvocation* invocation);
    void drop_item(std::string item);
    void emit(const char* signal, GVariant* parameters);

    shell::gtk::GObjectPtr<GDBusConnection> bus_;
    Options options_;
    guint object_registration_ = 0;
    std::vector<std::string> items_;
    std::vector<std::string> unregistered_;
    std::vector<std::unique_ptr<OwnerWatch>> owner_watches_;
    int registration_calls_ = 0;
};

}  // namespace velinor::test_dbus
