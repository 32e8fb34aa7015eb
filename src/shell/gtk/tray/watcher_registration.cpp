#include "shell/gtk/tray/watcher_registration.h"

#include <utility>

#include "shell/gtk/tray/dbus_names.h"

namespace shell::gtk {

namespace {

using namespace dbus;

// Long enough for a watcher that took its name to export its object.
constexpr guint kRetryDelayMs = 500;

// Replies from a watcher that owns its name but has not exported its object
// yet, or that lost its name while the call was on its way. Watchers built on
// GDBus answer a missing object with UnknownMethod.
bool worth_retrying(const GError* error) {
    return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD);
}

}  // namespace

WatcherRegistration::WatcherRegistration(GDBusConnection* bus, std::string item_bus_name)
    : bus_(retain(bus)), item_bus_name_(std::move(item_bus_name)) {
    watch_id_ =
        g_bus_watch_name_on_connection(bus, kWatcherBusName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                       &on_watcher_appeared, &on_watcher_vanished, this, nullptr);
}

WatcherRegistration::~WatcherRegistration() {
    g_bus_unwatch_name(watch_id_);
    stop_pending();
}

void WatcherRegistration::on_watcher_appeared(GDBusConnection*, const gchar*, const gchar*,
                                              gpointer self) {
    auto* registration = static_cast<WatcherRegistration*>(self);
    registration->stop_pending();
    registration->retried_ = false;
    registration->register_item();
}

void WatcherRegistration::on_watcher_vanished(GDBusConnection*, const gchar*, gpointer self) {
    static_cast<WatcherRegistration*>(self)->stop_pending();
}

// A cancelled call means the registration is being destroyed or the watcher
// vanished; self may be gone then, so the reply is read before touching it.
void WatcherRegistration::on_register_reply(GObject* bus, GAsyncResult* result, gpointer self) {
    GError* raw_error = nullptr;
    const GVariantPtr reply(
        g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &raw_error));
    GErrorPtr error(raw_error);
    if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
    static_cast<WatcherRegistration*>(self)->handle_register_reply(std::move(error));
}

void WatcherRegistration::on_retry_due(gpointer self) {
    auto* registration = static_cast<WatcherRegistration*>(self);
    registration->retry_source_ = 0;
    registration->register_item();
}

void WatcherRegistration::register_item() {
    pending_call_.reset(g_cancellable_new());
    g_dbus_connection_call(bus_.get(), kWatcherBusName, kWatcherObjectPath, kWatcherInterface,
                           kRegisterItemMethod, g_variant_new("(s)", item_bus_name_.c_str()),
                           nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, pending_call_.get(),
                           &on_register_reply, this);
}

void WatcherRegistration::handle_register_reply(GErrorPtr error) {
    pending_call_.reset();
    if (!error) return;
    if (!retried_ && worth_retrying(error.get())) {
        retried_ = true;
        retry_source_ = g_timeout_add_once(kRetryDelayMs, &on_retry_due, this);
        return;
    }
    g_debug("tray item %s not registered with the watcher: %s", item_bus_name_.c_str(),
            error->message);
}

void WatcherRegistration::stop_pending() {
    if (retry_source_ != 0) {
        g_source_remove(retry_source_);
        retry_source_ = 0;
    }
    if (pending_call_) {
        g_cancellable_cancel(pending_call_.get());
        pending_call_.reset();
    }
}

}  // namespace shell::gtk
