// Keeps one tray item registered with the notification-area watcher for as
// long as this object lives: it registers whenever the watcher's name appears
// on the bus (at start, or when a panel restarts), and retries once shortly
// after a reply saying the watcher's object is not there yet. It also tells
// whether a host shows the item: only while the watcher is there, says a host
// is registered and took the item. All calls are asynchronous. Create, use and
// destroy on the main thread.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>

#include "shell/gtk/glib_ptr.h"

namespace shell::gtk {

class WatcherRegistration {
public:
    // Called on every change of whether a host shows the item; it starts as not shown.
    using ShownHandler = std::function<void(bool shown)>;

    // item_bus_name: the well-known name the item owns on bus.
    WatcherRegistration(GDBusConnection* bus, std::string item_bus_name, ShownHandler on_shown);
    ~WatcherRegistration();

    WatcherRegistration(const WatcherRegistration&) = delete;
    WatcherRegistration& operator=(const WatcherRegistration&) = delete;

private:
    static void on_watcher_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer self);
    static void on_watcher_vanished(GDBusConnection*, const gchar*, gpointer self);
    static void on_watcher_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                  const gchar* signal, GVariant*, gpointer self);
    static void on_host_reply(GObject* bus, GAsyncResult* result, gpointer self);
    static void on_register_reply(GObject* bus, GAsyncResult* result, gpointer self);

    // Asks whether a host is registered, then registers the item.
    void start_registration();
    void ask_for_host();
    void handle_host_reply(GVariant* reply, const GError* error);
    void register_item();
    void handle_register_reply(const GError* error);
    bool retry_once(const GError* error);
    void update_shown();
    void stop_pending();

    GObjectPtr<GDBusConnection> bus_;
    std::string item_bus_name_;
    ShownHandler on_shown_;
    guint watch_id_ = 0;
    guint signal_subscription_ = 0;
    LoopSource retry_;
    bool retried_ = false;
    // The host reply is to be followed by the registration.
    bool registering_ = false;
    bool watcher_present_ = false;
    bool host_registered_ = false;
    bool registration_failed_ = false;
    bool shown_ = false;
    GObjectPtr<GCancellable> host_call_;
    GObjectPtr<GCancellable> register_call_;
};

}  // namespace shell::gtk
