/*
 * Plays the notification-area watcher on a bus connection of its own: it takes item registrations,
 * lists them as a property and announces changes by signal. serve() exports the object, then
 * claims the name; after that GLib calls the static handlers from the main context, and they find
 * their object through the user data pointer. An accepted item has an entry in items_ and a watch
 * on its bus name in owner_watches_; register_item adds the two together and drop_item removes
 * them together.
 */
#include "tests/support/dbus/status_notifier_watcher.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "shell/gtk/tray/dbus_names.h"
#include "tests/support/dbus/bus_client.h"

namespace velinor::test_dbus {

namespace {

using shell::gtk::GDBusNodeInfoPtr;
using shell::gtk::GErrorPtr;

constexpr std::string_view kRegisterHostMethod = "RegisterStatusNotifierHost";
constexpr std::string_view kItemsProperty = "RegisteredStatusNotifierItems";
constexpr std::string_view kProtocolVersionProperty = "ProtocolVersion";
constexpr const char* kItemRegisteredSignal = "StatusNotifierItemRegistered";
constexpr const char* kItemUnregisteredSignal = "StatusNotifierItemUnregistered";
constexpr const char* kDefaultItemPath = "/StatusNotifierItem";

using namespace shell::gtk::dbus;

// GDBus checks incoming calls against this description and answers undeclared methods or wrong
// argument types itself. on_method_call relies on that: both methods declared here take exactly
// one string.
constexpr const char* kWatcherIntrospectionXml = R"xml(
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem">
      <arg name="service" type="s" direction="in"/>
    </method>
    <method name="RegisterStatusNotifierHost">
      <arg name="service" type="s" direction="in"/>
    </method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered">
      <arg name="service" type="s"/>
    </signal>
    <signal name="StatusNotifierItemUnregistered">
      <arg name="service" type="s"/>
    </signal>
    <signal name="StatusNotifierHostRegistered"/>
    <signal name="StatusNotifierHostUnregistered"/>
  </interface>
</node>
)xml";

}  // namespace

shell::Result<std::unique_ptr<StatusNotifierWatcher>> StatusNotifierWatcher::start(
    const std::string& bus_address, Options options) {
    VELINOR_TRY_ASSIGN(auto bus, connect_to_bus(bus_address));
    std::unique_ptr<StatusNotifierWatcher> watcher(
        new StatusNotifierWatcher(std::move(bus), std::move(options)));
    // The watcher is already owned here, so when serve() fails its destructor undoes whatever
    // steps had succeeded.
    VELINOR_TRY(watcher->serve());
    return watcher;
}

StatusNotifierWatcher::StatusNotifierWatcher(shell::gtk::GObjectPtr<GDBusConnection> bus,
                                             Options options)
    : bus_(std::move(bus)), options_(std::move(options)) {}

StatusNotifierWatcher::~StatusNotifierWatcher() {
    // Watches end before the connection closes, since a closing connection makes names vanish and
    // the callback would then use a watcher that is being destroyed.
    for (const auto& watch : owner_watches_) g_bus_unwatch_name(watch->watch_id);
    if (object_registration_ != 0) {
        g_dbus_connection_unregister_object(bus_.get(), object_registration_);
    }
    // An explicit close makes the bus release the name now, even if something else still holds a
    // reference to the connection.
    g_dbus_connection_close_sync(bus_.get(), nullptr, nullptr);
}

shell::Status StatusNotifierWatcher::serve() {
    static const GDBusInterfaceVTable vtable = {&on_method_call, &on_get_property, nullptr, {}};
    GError* raw_error = nullptr;
    const GDBusNodeInfoPtr node(g_dbus_node_info_new_for_xml(kWatcherIntrospectionXml, &raw_error));
    GErrorPtr error(raw_error);
    if (!node) return shell::fail(shell::gtk::to_error("watcher interface", error.get()));
    raw_error = nullptr;
    // Exported before the name is requested, so a client that sees the name appear finds the
    // object already there. The registration keeps its own reference to the interface description,
    // so node may be freed on return.
    object_registration_ = g_dbus_connection_register_object(
        bus_.get(), kObjectPath, g_dbus_node_info_lookup_interface(node.get(), kInterface), &vtable,
        this, nullptr, &raw_error);
    error.reset(raw_error);
    if (object_registration_ == 0) {
        return shell::fail(shell::gtk::to_error("cannot export the watcher", error.get()));
    }

    raw_error = nullptr;
    // With the do-not-queue flag a name that is taken is refused at once. Otherwise this
    // connection would wait in line and could become the owner at some later moment. The call
    // itself succeeds either way, so the outcome code has to be checked too.
    const GVariantPtr reply(g_dbus_connection_call_sync(
        bus_.get(), kBusDaemonName, kBusDaemonPath, kBusDaemonInterface, kRequestNameMethod,
        g_variant_new("(su)", kBusName, kRequestNameDoNotQueue), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &raw_error));
    error.reset(raw_error);
    if (!reply) return shell::fail(shell::gtk::to_error("watcher name", error.get()));
    guint32 outcome = 0;
    g_variant_get(reply.get(), "(u)", &outcome);
    if (outcome != kRequestNamePrimaryOwner) {
        return shell::fail(std::string(kBusName) + " is owned by another connection");
    }
    return shell::ok();
}

void StatusNotifierWatcher::on_method_call(GDBusConnection*, const gchar* sender, const gchar*,
                                           const gchar*, const gchar* method, GVariant* parameters,
                                           GDBusMethodInvocation* invocation, gpointer self) {
    const gchar* argument = nullptr;
    // The &s format borrows the text from parameters instead of copying it, so argument must not
    // be freed or kept.
    g_variant_get(parameters, "(&s)", &argument);
    auto* watcher = static_cast<StatusNotifierWatcher*>(self);
    if (std::string_view(method) == kRegisterItemMethod) {
        watcher->register_item(sender, argument, invocation);
        return;
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // kRegisterHostMethod is a string_view, so this compares characters and not pointers. The
    // host's bus name is not watched: the flag stays set until set_host_registered changes it.
    if (method == kRegisterHostMethod) watcher->set_host_registered(true);
}

GVariant* StatusNotifierWatcher::on_get_property(GDBusConnection*, const gchar*, const gchar*,
                                                 const gchar*, const gchar* property,
                                                 GError** error, gpointer self) {
    const auto* watcher = static_cast<StatusNotifierWatcher*>(self);
    if (property == kItemsProperty) {
        GVariantBuilder items;
        g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
        for (const std::string& item : watcher->items_) {
            g_variant_builder_add(&items, "s", item.c_str());
        }
        // The variant is returned floating, and GDBus takes it over.
        return g_variant_builder_end(&items);
    }
    if (std::string_view(property) == kHostRegisteredProperty) {
        return g_variant_new_boolean(watcher->options_.host_registered);
    }
    if (property == kProtocolVersionProperty) return g_variant_new_int32(0);
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
    return nullptr;
}

// The argument is either the item's bus name (its object then sits at the
// usual path) or an object path on the caller's own connection.
void StatusNotifierWatcher::register_item(const gchar* sender, const gchar* service_or_path,
                                          GDBusMethodInvocation* invocation) {
    // Counted before the failure check, so refused calls count as well. With failing_registrations
    // at 2, the first two calls get failure_error and leave the list alone, and the third is
    // accepted.
    ++registration_calls_;
    if (options_.failing_registrations > 0) {
        --options_.failing_registrations;
        g_dbus_method_invocation_return_dbus_error(invocation, options_.failure_error.c_str(),
                                                   "the watcher is not ready");
        return;
    }
    const bool is_path = service_or_path[0] == '/';
    // Caller ":1.7" passing "/Tray" gives ":1.7/Tray", while the name "org.example.App" gives
    // "org.example.App/StatusNotifierItem". Both inputs are borrowed from the call, so they are
    // copied before the reply gives up the invocation.
    const std::string service = is_path ? sender : service_or_path;
    const std::string item = service + (is_path ? service_or_path : kDefaultItemPath);
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // A repeated registration is answered with success but adds no second entry, watch or signal,
    // which keeps the strings in items_ unique.
    if (std::find(items_.begin(), items_.end(), item) != items_.end()) return;

    items_.push_back(item);
    // Allocated on the heap because GLib keeps the raw pointer, which must stay valid when
    // owner_watches_ grows and moves its elements. The id is filled in afterwards, as it is known
    // only once the watch exists.
    auto watch = std::make_unique<OwnerWatch>(OwnerWatch{this, item, 0});
    watch->watch_id =
        g_bus_watch_name_on_connection(bus_.get(), service.c_str(), G_BUS_NAME_WATCHER_FLAGS_NONE,
                                       nullptr, &on_owner_vanished, watch.get(), nullptr);
    owner_watches_.push_back(std::move(watch));
    emit(kItemRegisteredSignal, g_variant_new("(s)", item.c_str()));
}

void StatusNotifierWatcher::on_owner_vanished(GDBusConnection*, const gchar*, gpointer watch) {
    const auto* owner_watch = static_cast<OwnerWatch*>(watch);
    // This call frees owner_watch, so nothing may touch it afterwards.
    owner_watch->watcher->drop_item(owner_watch->item);
}

// By value: the caller's string belongs to the watch that is removed here.
void StatusNotifierWatcher::drop_item(std::string item) {
    const auto listed = std::find(items_.begin(), items_.end(), item);
    if (listed == items_.end()) return;
    items_.erase(listed);
    unregistered_.push_back(item);
    // Two items on one bus name have a watch each, so the search goes by item and not by name. It
    // finds one whenever the item was still listed, because the two entries come and go together.
    const auto watch = std::find_if(owner_watches_.begin(), owner_watches_.end(),
                                    [&](const auto& w) { return w->item == item; });
    g_bus_unwatch_name((*watch)->watch_id);
    owner_watches_.erase(watch);
    emit(kItemUnregisteredSignal, g_variant_new("(s)", item.c_str()));
}

void StatusNotifierWatcher::set_host_registered(bool registered) {
    options_.host_registered = registered;
    // The signal goes out on each call, even when the value stays the same.
    emit(registered ? kHostRegisteredSignal : kHostUnregisteredSignal, nullptr);
}

void StatusNotifierWatcher::emit(const char* signal, GVariant* parameters) {
    // A null destination broadcasts the signal. A floating parameters variant is consumed here, so
    // callers don't release it.
    g_dbus_connection_emit_signal(bus_.get(), nullptr, kObjectPath, kInterface, signal, parameters,
                                  nullptr);
}

}  // namespace velinor::test_dbus
