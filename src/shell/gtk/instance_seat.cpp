#include "shell/gtk/instance_seat.h"

#include <gdk/gdk.h>

#include <string_view>
#include <utility>

#include "shell/gtk/tray/dbus_names.h"

namespace shell::gtk {

namespace {

using namespace dbus;

constexpr const char* kApplicationInterface = "org.freedesktop.Application";
constexpr std::string_view kActivateMethod = "Activate";

constexpr const char* kApplicationIntrospectionXml = R"xml(
<node>
  <interface name="org.freedesktop.Application">
    <method name="Activate">
      <arg name="platform_data" type="a{sv}" direction="in"/>
    </method>
  </interface>
</node>
)xml";

// "sk.example.my-app" lives at "/sk/example/my_app".
Result<std::string> object_path_of(const std::string& identifier) {
    if (!g_dbus_is_name(identifier.c_str()) || g_dbus_is_unique_name(identifier.c_str())) {
        return fail("the application identifier \"" + identifier + "\" cannot name a bus name");
    }
    std::string path = "/" + identifier;
    for (char& c : path) {
        if (c == '.') c = '/';
        if (c == '-') c = '_';
    }
    return path;
}

}  // namespace

BusNameSeat::BusNameSeat(GDBusConnection* bus, std::string identifier,
                         std::function<void()> on_activate)
    : bus_(retain(bus)), identifier_(std::move(identifier)), on_activate_(std::move(on_activate)) {}

BusNameSeat::~BusNameSeat() { unexport_object(); }

Result<InstanceSeat::Attempt> BusNameSeat::try_claim() {
    VELINOR_TRY_ASSIGN(const std::string path, object_path_of(identifier_));
    // Exported first: a later start that finds the name finds the object too.
    if (object_registration_ == 0) VELINOR_TRY(export_object(path));

    GError* raw_error = nullptr;
    const GVariantPtr reply(g_dbus_connection_call_sync(
        bus_.get(), kBusDaemonName, kBusDaemonPath, kBusDaemonInterface, kRequestNameMethod,
        g_variant_new("(su)", identifier_.c_str(), kRequestNameDoNotQueue), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &raw_error));
    const GErrorPtr error(raw_error);
    if (!reply) return fail(to_error("cannot own the bus name " + identifier_, error.get()));
    guint32 outcome = 0;
    g_variant_get(reply.get(), "(u)", &outcome);
    if (outcome == kRequestNamePrimaryOwner) return Attempt::Claimed;
    unexport_object();
    return Attempt::HeldByAnother;
}

Result<InstanceSeat::HandOver> BusNameSeat::hand_over(std::chrono::milliseconds patience) {
    VELINOR_TRY_ASSIGN(const std::string path, object_path_of(identifier_));
    GVariantBuilder platform_data;
    g_variant_builder_init(&platform_data, G_VARIANT_TYPE_VARDICT);
    GError* raw_error = nullptr;
    const GVariantPtr reply(g_dbus_connection_call_sync(
        bus_.get(), identifier_.c_str(), path.c_str(), kApplicationInterface,
        std::string(kActivateMethod).c_str(), g_variant_new("(a{sv})", &platform_data), nullptr,
        G_DBUS_CALL_FLAGS_NO_AUTO_START, static_cast<int>(patience.count()), nullptr, &raw_error));
    const GErrorPtr error(raw_error);
    if (reply) {
        // The launcher waits for a window that this start will not show.
        gdk_notify_startup_complete();
        return HandOver::Done;
    }
    if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) return HandOver::NoAnswer;
    // The owner left before or while it was asked.
    if (g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
        g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
        g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY)) {
        return HandOver::SeatFreed;
    }
    if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CLOSED) ||
        g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        return fail(to_error("cannot ask the running instance", error.get()));
    }
    // This program answers Activate without fail: any other answer is not its.
    return HandOver::NotTheProgram;
}

void BusNameSeat::unexport_object() {
    if (object_registration_ != 0) {
        g_dbus_connection_unregister_object(bus_.get(), object_registration_);
        object_registration_ = 0;
    }
}

Status BusNameSeat::export_object(const std::string& path) {
    static const GDBusInterfaceVTable vtable = {&on_method_call, nullptr, nullptr, {}};
    GError* raw_error = nullptr;
    const GDBusNodeInfoPtr node(
        g_dbus_node_info_new_for_xml(kApplicationIntrospectionXml, &raw_error));
    GErrorPtr error(raw_error);
    if (!node) return fail(to_error("cannot describe the application object", error.get()));
    raw_error = nullptr;
    object_registration_ = g_dbus_connection_register_object(
        bus_.get(), path.c_str(),
        g_dbus_node_info_lookup_interface(node.get(), kApplicationInterface), &vtable, this,
        nullptr, &raw_error);
    error.reset(raw_error);
    if (object_registration_ == 0) {
        return fail(to_error("cannot export the application object at " + path, error.get()));
    }
    return ok();
}

// Answered first, so that the later start can end while the window comes back.
void BusNameSeat::on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                 const gchar* method, GVariant*, GDBusMethodInvocation* invocation,
                                 gpointer self) {
    auto* seat = static_cast<BusNameSeat*>(self);
    if (method != kActivateMethod) {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                              "no method %s on the application", method);
        return;
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
    seat->on_activate_();
}

}  // namespace shell::gtk
