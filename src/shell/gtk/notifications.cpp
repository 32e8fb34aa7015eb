#include "shell/gtk/notifications.h"

#include <cstdio>
#include <utility>

namespace shell::gtk {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// The click on the notification itself; its label is read by few servers.
constexpr const char* kDefaultAction = "default";
constexpr const char* kDefaultActionLabel = "Otvoriť";

// What Notify's answer comes back to.
struct PendingNotify {
    Notifications* notifications;
    std::uint64_t id;
};

}  // namespace

Notifications::Notifications(WebKitWebView* view, const NotificationTarget& target,
                             const NavigationFilter& filter,
                             std::function<void()> bring_window_forward)
    : view_(view),
      bus_(target.bus != nullptr ? retain(target.bus) : nullptr),
      identifier_(target.identifier),
      bring_window_forward_(std::move(bring_window_forward)),
      core_(target.product_name, filter, *this),
      cancellable_(g_cancellable_new()) {
    g_signal_connect(view_, "show-notification", G_CALLBACK(&Notifications::on_show), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(&Notifications::on_load_changed), this);
    if (bus_) {
        // Only the service's own signals: the one that owns its name.
        subscription_ = g_dbus_connection_signal_subscribe(
            bus_.get(), kService, kInterface, nullptr, kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
            &Notifications::on_signal, this, nullptr);
    }
}

Notifications::~Notifications() {
    g_cancellable_cancel(cancellable_.get());
    if (subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_.get(), subscription_);
    g_signal_handlers_disconnect_by_data(view_, this);
    for (auto& [id, shown] : shown_) {
        g_signal_handlers_disconnect_by_data(shown.page.get(), this);
        if (shown.desktop_id != 0) close_desktop_id(shown.desktop_id);
    }
}

void Notifications::show(std::uint64_t id, const DesktopNotification& notification,
                         std::optional<std::uint64_t> replacing) {
    guint32 replaces = 0;
    if (replacing) {
        if (const auto found = shown_.find(*replacing); found != shown_.end()) {
            replaces = found->second.desktop_id;
            g_signal_handlers_disconnect_by_data(found->second.page.get(), this);
            shown_.erase(found);
        }
    }
    if (!bus_) {
        say_unavailable(nullptr);
        return core_.refused_by_desktop(id);
    }
    // The body may hold markup where the service reads it: the page's text stays text.
    GCharPtr body(g_markup_escape_text(notification.body.c_str(), -1));
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&actions, "s", kDefaultAction);
    g_variant_builder_add(&actions, "s", kDefaultActionLabel);
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry",
                          g_variant_new_string(identifier_.c_str()));
    g_dbus_connection_call(
        bus_.get(), kService, kPath, kInterface, "Notify",
        g_variant_new("(susssasa{sv}i)", notification.app_name.c_str(), replaces,
                      identifier_.c_str(), notification.title.c_str(), body.get(), &actions, &hints,
                      -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable_.get(),
        [](GObject* bus, GAsyncResult* result, gpointer data) {
            const std::unique_ptr<PendingNotify> pending(static_cast<PendingNotify*>(data));
            GError* raw_error = nullptr;
            const GVariantPtr reply(
                g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &raw_error));
            const GErrorPtr error(raw_error);
            if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
            if (!reply) {
                pending->notifications->say_unavailable(error.get());
                return pending->notifications->core_.refused_by_desktop(pending->id);
            }
            guint32 desktop_id = 0;
            g_variant_get(reply.get(), "(u)", &desktop_id);
            pending->notifications->notified(pending->id, desktop_id);
        },
        new PendingNotify{this, id});
}

void Notifications::notified(std::uint64_t id, guint32 desktop_id) {
    const auto found = shown_.find(id);
    if (found == shown_.end()) return;
    if (found->second.closing) {
        shown_.erase(found);
        return close_desktop_id(desktop_id);
    }
    found->second.desktop_id = desktop_id;
}

void Notifications::close_on_desktop(std::uint64_t id) {
    const auto found = shown_.find(id);
    if (found == shown_.end()) return;
    if (found->second.desktop_id == 0) {
        found->second.closing = true;
        return;
    }
    close_desktop_id(found->second.desktop_id);
    g_signal_handlers_disconnect_by_data(found->second.page.get(), this);
    shown_.erase(found);
}

void Notifications::close_desktop_id(guint32 desktop_id) {
    g_dbus_connection_call(bus_.get(), kService, kPath, kInterface, "CloseNotification",
                           g_variant_new("(u)", desktop_id), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                           nullptr, nullptr, nullptr);
}

void Notifications::bring_window_forward() { bring_window_forward_(); }

void Notifications::tell_page_clicked(std::uint64_t id) {
    if (const auto found = shown_.find(id); found != shown_.end()) {
        webkit_notification_clicked(found->second.page.get());
    }
}

void Notifications::tell_page_closed(std::uint64_t id) {
    const auto found = shown_.find(id);
    if (found == shown_.end()) return;
    const GObjectPtr<WebKitNotification> page = std::move(found->second.page);
    shown_.erase(found);
    g_signal_handlers_disconnect_by_data(page.get(), this);
    webkit_notification_close(page.get());
}

void Notifications::say_unavailable(const GError* error) {
    if (std::exchange(said_unavailable_, true)) return;
    std::fprintf(stderr, "%s: the page's notifications are not shown\n",
                 to_error("no notification service on the session bus", error).text.c_str());
}

std::optional<std::uint64_t> Notifications::page_id_of(guint32 desktop_id) const {
    for (const auto& [id, shown] : shown_) {
        if (shown.desktop_id == desktop_id) return id;
    }
    return std::nullopt;
}

gboolean Notifications::on_show(WebKitWebView* view, WebKitNotification* notification,
                                gpointer self) {
    auto* notifications = static_cast<Notifications*>(self);
    const std::uint64_t id = webkit_notification_get_id(notification);
    auto text = [](const char* value) { return std::string(value != nullptr ? value : ""); };
    notifications->shown_[id] = Shown{retain(notification)};
    g_signal_connect(notification, "closed", G_CALLBACK(&Notifications::on_page_closed),
                     notifications);
    notifications->core_.shown_by_page({id, text(webkit_notification_get_title(notification)),
                                        text(webkit_notification_get_body(notification)),
                                        text(webkit_notification_get_tag(notification))},
                                       text(webkit_web_view_get_uri(view)));
    // Never the engine's own way of showing it.
    return TRUE;
}

void Notifications::on_page_closed(WebKitNotification* notification, gpointer self) {
    static_cast<Notifications*>(self)->core_.closed_by_page(
        webkit_notification_get_id(notification));
}

void Notifications::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    if (event == WEBKIT_LOAD_COMMITTED) static_cast<Notifications*>(self)->core_.page_left();
}

void Notifications::on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                              const gchar* signal, GVariant* parameters, gpointer self) {
    auto* notifications = static_cast<Notifications*>(self);
    guint32 desktop_id = 0;
    if (g_strcmp0(signal, "ActionInvoked") == 0 &&
        g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
        const char* action = nullptr;
        g_variant_get(parameters, "(u&s)", &desktop_id, &action);
        if (g_strcmp0(action, kDefaultAction) != 0) return;
        if (const auto id = notifications->page_id_of(desktop_id)) {
            notifications->core_.clicked_on_desktop(*id);
        }
    } else if (g_strcmp0(signal, "NotificationClosed") == 0 &&
               g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
        guint32 reason = 0;
        g_variant_get(parameters, "(uu)", &desktop_id, &reason);
        if (const auto id = notifications->page_id_of(desktop_id)) {
            notifications->core_.closed_on_desktop(*id);
        }
    }
}

}  // namespace shell::gtk
