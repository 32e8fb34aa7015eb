// Shows the page's notifications on the desktop over the session bus's
// notification service, as the core's page notifications decide: under the
// product's name and the program's desktop entry and icon, with no action
// but the default one, whose label would otherwise be the engine's English.
// A click or a close the service reports goes back to the core. Without a
// notification service nothing fails; one line says so. Main thread only.
#pragma once

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "shell/core/web/page_notifications.h"
#include "shell/gtk/glib_ptr.h"

namespace shell::gtk {

// Where a window's notifications go: the session bus (null without one) and
// the program's names there.
struct NotificationTarget {
    GDBusConnection* bus = nullptr;
    std::string identifier;
    std::string product_name;
};

class Notifications final : public NotificationSteps {
public:
    Notifications(WebKitWebView* view, const NotificationTarget& target,
                  const NavigationFilter& filter, std::function<void()> bring_window_forward);
    ~Notifications();
    Notifications(const Notifications&) = delete;
    Notifications& operator=(const Notifications&) = delete;

    void show(std::uint64_t id, const DesktopNotification& notification,
              std::optional<std::uint64_t> replacing) override;
    void close_on_desktop(std::uint64_t id) override;
    void bring_window_forward() override;
    void tell_page_clicked(std::uint64_t id) override;
    void tell_page_closed(std::uint64_t id) override;

private:
    struct Shown {
        GObjectPtr<WebKitNotification> page;
        guint32 desktop_id = 0;  // 0 until the service has answered
        bool closing = false;    // closed before the service answered
    };

    void notified(std::uint64_t id, guint32 desktop_id);
    void say_unavailable(const GError* error);
    std::optional<std::uint64_t> page_id_of(guint32 desktop_id) const;
    void close_desktop_id(guint32 desktop_id);

    static gboolean on_show(WebKitWebView*, WebKitNotification* notification, gpointer self);
    static void on_page_closed(WebKitNotification* notification, gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static void on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                          const gchar* signal, GVariant* parameters, gpointer self);

    WebKitWebView* view_;
    GObjectPtr<GDBusConnection> bus_;
    std::string identifier_;
    std::function<void()> bring_window_forward_;
    PageNotifications core_;
    std::map<std::uint64_t, Shown> shown_;
    guint subscription_ = 0;
    bool said_unavailable_ = false;
    // Answers to Notify that come back after this object went find it gone.
    GObjectPtr<GCancellable> cancellable_;
};

}  // namespace shell::gtk
