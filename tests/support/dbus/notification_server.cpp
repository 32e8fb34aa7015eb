/*
 * Plays the desktop's notification service for a test and records what programs send it. start()
 * connects, then serve() exports the object and takes the bus name; after that GDBus hands each
 * incoming call to on_method_call, which appends to received_ and replies with an id. click() and
 * a CloseNotification call both end in close(), which marks the entry and broadcasts the signal.
 * Nothing is locked, because calls are dispatched on the same thread that runs the test.
 */
#include "tests/support/dbus/notification_server.h"

#include <string_view>
#include <utility>

#include "tests/support/dbus/bus_client.h"

namespace velinor::test_dbus {

namespace {

using shell::gtk::GDBusNodeInfoPtr;
using shell::gtk::GErrorPtr;

constexpr const char* kBusName = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// Why a notification closed, as the protocol numbers it.
constexpr std::uint32_t kDismissed = 2;
constexpr std::uint32_t kClosedByCall = 3;

// GDBus checks incoming calls against this description and refuses undeclared methods or wrong
// argument types itself. The format strings in on_method_call rely on that, so a signature changed
// here must be changed there too.
constexpr const char* kIntrospectionXml = R"xml(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg name="app_name" type="s" direction="in"/>
      <arg name="replaces_id" type="u" direction="in"/>
      <arg name="app_icon" type="s" direction="in"/>
      <arg name="summary" type="s" direction="in"/>
      <arg name="body" type="s" direction="in"/>
      <arg name="actions" type="as" direction="in"/>
      <arg name="hints" type="a{sv}" direction="in"/>
      <arg name="expire_timeout" type="i" direction="in"/>
      <arg name="id" type="u" direction="out"/>
    </method>
    <method name="CloseNotification">
      <arg name="id" type="u" direction="in"/>
    </method>
    <method name="GetCapabilities">
      <arg name="capabilities" type="as" direction="out"/>
    </method>
    <method name="GetServerInformation">
      <arg name="name" type="s" direction="out"/>
      <arg name="vendor" type="s" direction="out"/>
      <arg name="version" type="s" direction="out"/>
      <arg name="spec_version" type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed">
      <arg name="id" type="u"/>
      <arg name="reason" type="u"/>
    </signal>
    <signal name="ActionInvoked">
      <arg name="id" type="u"/>
      <arg name="action_key" type="s"/>
    </signal>
  </interface>
</node>
)xml";

}  // namespace

shell::Result<std::unique_ptr<NotificationServer>> NotificationServer::start(
    const std::string& bus_address) {
    VELINOR_TRY_ASSIGN(auto bus, connect_to_bus(bus_address));
    std::unique_ptr<NotificationServer> server(new NotificationServer(std::move(bus)));
    // When this fails, the unique_ptr destroys the half-started server, which closes its
    // connection.
    VELINOR_TRY(server->serve());
    return server;
}

NotificationServer::~NotificationServer() {
    // Zero means serve() failed before the object was registered. The registration holds a bare
    // pointer to this server, so it has to go before the object does.
    if (object_registration_ != 0) {
        g_dbus_connection_unregister_object(bus_.get(), object_registration_);
    }
    g_dbus_connection_close_sync(bus_.get(), nullptr, nullptr);
}

// Exports the object first and asks for the name second, so that a program that sees the name
// appear can call the object at once.
shell::Status NotificationServer::serve() {
    static const GDBusInterfaceVTable vtable = {&on_method_call, nullptr, nullptr, {}};
    GError* raw_error = nullptr;
    const GDBusNodeInfoPtr node(g_dbus_node_info_new_for_xml(kIntrospectionXml, &raw_error));
    GErrorPtr error(raw_error);
    if (!node) return shell::fail(shell::gtk::to_error("notification interface", error.get()));
    // GLib expects the error location to be null on entry; an earlier error is already owned by
    // the smart pointer.
    raw_error = nullptr;
    object_registration_ = g_dbus_connection_register_object(
        bus_.get(), kPath, g_dbus_node_info_lookup_interface(node.get(), kInterface), &vtable, this,
        nullptr, &raw_error);
    error.reset(raw_error);
    if (object_registration_ == 0) {
        return shell::fail(shell::gtk::to_error("notification object", error.get()));
    }
    constexpr guint32 kDoNotQueue = 4;
    VELINOR_TRY_ASSIGN(
        const auto owned,
        call_method(bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                    "org.freedesktop.DBus", "RequestName",
                    g_variant_new("(su)", kBusName, kDoNotQueue), G_VARIANT_TYPE("(u)")));
    guint32 outcome = 0;
    g_variant_get(owned.get(), "(u)", &outcome);
    // Reply 1 means this connection is now the name's primary owner. With the do-not-queue flag, a
    // name held by another connection is refused at once rather than granted later, so the test
    // fails here instead of waiting for calls that go elsewhere.
    if (outcome != 1) return shell::fail("the notification server's name is taken");
    return shell::ok();
}

// ActionInvoked goes out before NotificationClosed, so a program that forgets a notification on
// closing still knows the id when the action arrives.
void NotificationServer::click(std::uint32_t id) {
    g_dbus_connection_emit_signal(bus_.get(), nullptr, kPath, kInterface, "ActionInvoked",
                                  g_variant_new("(us)", id, "default"), nullptr);
    close(id, kDismissed);
}

// The open flag keeps a repeated close quiet: closing id 3 and then clicking it sends no second
// NotificationClosed. An id that was not received changes nothing.
void NotificationServer::close(std::uint32_t id, std::uint32_t reason) {
    for (auto& notification : received_) {
        if (notification.id != id || !notification.open) continue;
        notification.open = false;
        g_dbus_connection_emit_signal(bus_.get(), nullptr, kPath, kInterface, "NotificationClosed",
                                      g_variant_new("(uu)", id, reason), nullptr);
    }
}

void NotificationServer::on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                        const gchar* method, GVariant* parameters,
                                        GDBusMethodInvocation* invocation, gpointer self) {
    auto* server = static_cast<NotificationServer*>(self);
    const std::string_view name = method;
    if (name == "Notify") {
        Notification notification;
        const char *app_name = nullptr, *app_icon = nullptr, *summary = nullptr, *body = nullptr;
        GVariantIter* actions = nullptr;
        GVariantIter* hints = nullptr;
        gint32 expire = 0;
        // The &s strings point into parameters and last only as long as the call, so they are
        // copied below. The two iterators are allocated here and freed after the loops.
        g_variant_get(parameters, "(&su&s&s&sasa{sv}i)", &app_name, &notification.replaces_id,
                      &app_icon, &summary, &body, &actions, &hints, &expire);
        notification.app_name = app_name;
        notification.app_icon = app_icon;
        notification.summary = summary;
        notification.body = body;
        for (const char* action = nullptr; g_variant_iter_next(actions, "&s", &action);) {
            notification.actions.emplace_back(action);
        }
        const char* key = nullptr;
        for (GVariant* value = nullptr; g_variant_iter_next(hints, "{&sv}", &key, &value);) {
            // Hints of other types, such as a byte or a boolean, are skipped and leave no trace in
            // the record.
            if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
                notification.string_hints[key] = g_variant_get_string(value, nullptr);
            }
            // Each step of the iterator hands over a new reference to the value, while the key is
            // only borrowed.
            g_variant_unref(value);
        }
        g_variant_iter_free(actions);
        g_variant_iter_free(hints);
        // A replacement keeps the id it names and leaves the counter alone: two new notifications
        // get 1 and 2, one replacing 1 gets 1 again, and the next new one gets 3.
        notification.id =
            notification.replaces_id != 0 ? notification.replaces_id : server->next_id_++;
        // A replacement is appended as well, so the content it replaces can still be read from the
        // earlier entry.
        server->received_.push_back(notification);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", notification.id));
    } else if (name == "CloseNotification") {
        guint32 id = 0;
        g_variant_get(parameters, "(u)", &id);
        server->close(id, kClosedByCall);
        // A null value sends an empty reply, which the caller gets whether or not the id was
        // known.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    } else if (name == "GetCapabilities") {
        const char* capabilities[] = {"body", "actions"};
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
    } else {
        // GetServerInformation is the one declared method left, and GDBus has already refused
        // undeclared ones.
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(ssss)", "test", "velinor-tests", "1", "1.2"));
    }
}

}  // namespace velinor::test_dbus
