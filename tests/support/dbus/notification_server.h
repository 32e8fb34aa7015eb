// A desktop notification server for tests: owns org.freedesktop.Notifications
// on a connection of its own and serves Notify, CloseNotification,
// GetCapabilities and GetServerInformation, keeping what it was sent. The
// test clicks a notification as a user would, or closes it as the server
// does when it expires. Main thread only; it is served from the default main
// context, so a test waits by iterating it (main_loop.h).
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/core/base/result.h"
#include "shell/gtk/glib_ptr.h"

namespace velinor::test_dbus {

class NotificationServer {
public:
    struct Notification {
        std::uint32_t id = 0;
        std::string app_name;
        std::uint32_t replaces_id = 0;
        std::string app_icon;
        std::string summary;
        std::string body;
        std::vector<std::string> actions;  // key, label, key, label...
        std::map<std::string, std::string> string_hints;
        bool open = true;
    };

    static shell::Result<std::unique_ptr<NotificationServer>> start(const std::string& bus_address);
    ~NotificationServer();
    NotificationServer(const NotificationServer&) = delete;
    NotificationServer& operator=(const NotificationServer&) = delete;

    // Every Notify received, in order.
    const std::vector<Notification>& received() const { return received_; }
    // The default action, then the notification closed as dismissed.
    void click(std::uint32_t id);

private:
    explicit NotificationServer(shell::gtk::GObjectPtr<GDBusConnection> bus)
        : bus_(std::move(bus)) {}

    shell::Status serve();
    void close(std::uint32_t id, std::uint32_t reason);
    static void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                               const gchar* method, GVariant* parameters,
                               GDBusMethodInvocation* invocation, gpointer self);

    shell::gtk::GObjectPtr<GDBusConnection> bus_;
    guint object_registration_ = 0;
    std::uint32_t next_id_ = 1;
    std::vector<Notification> received_;
};

}  // namespace velinor::test_dbus
