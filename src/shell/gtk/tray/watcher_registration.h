// Keeps one tray item registered with the notification-area watcher for as
// long as this object lives: it registers whenever the watcher's name appears
// on the bus (at start, or when a panel restarts), and retries once shortly
// after a reply saying the watcher's object is not there yet. All calls are
// asynchronous. Create, use and destroy on the main thread.
#pragma once

#include <gio/gio.h>

#include <string>

#include "shell/gtk/glib_ptr.h"

namespace shell::gtk {

class WatcherRegistration {
public:
    // item_bus_name: the well-known name the item owns on bus.
    WatcherRegistration(GDBusConnection* bus, std::string item_bus_name);
    ~WatcherRegistration();

    WatcherRegistration(const WatcherRegistration&) = delete;
    WatcherRegistration& operator=(const WatcherRegistration&) = delete;

private:
    static void on_watcher_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer self);
    static void on_watcher_vanished(GDBusConnection*, const gchar*, gpointer self);
    static void on_register_reply(GObject* bus, GAsyncResult* result, gpointer self);
    static void on_retry_due(gpointer self);

    void register_item();
    void handle_register_reply(GErrorPtr error);
    void stop_pending();

    GObjectPtr<GDBusConnection> bus_;
    std::string item_bus_name_;
    guint watch_id_ = 0;
    guint retry_source_ = 0;
    bool retried_ = false;
    GObjectPtr<GCancellable> pending_call_;
};

}  // namespace shell::gtk
