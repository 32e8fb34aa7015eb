/*
 * Makes D-Bus requests look like ordinary blocking functions while the default main context keeps
 * running. call_method starts the call, iterates the context until on_reply has filled in the
 * outcome, and turns a GError into a failed Result. The property and name queries are built on it
 * and unpack the reply tuple. Other sources on the same context are dispatched during the wait, so
 * callers must expect their callbacks to run inside these functions.
 */
#include "tests/support/dbus/bus_client.h"

#include "shell/gtk/tray/dbus_names.h"
#include "tests/support/dbus/main_loop.h"

namespace velinor::test_dbus {

namespace {

using namespace shell::gtk::dbus;
constexpr int kCallTimeoutMs = 5000;

// Lives on call_method's stack and is filled by on_reply, so call_method must not return before
// done is set.
struct PendingCall {
    bool done = false;
    GVariant* reply = nullptr;
    GError* error = nullptr;
};

void on_reply(GObject* bus, GAsyncResult* result, gpointer pending) {
    auto* call = static_cast<PendingCall*>(pending);
    // Finishing sets either reply or error and passes its ownership to the struct.
    call->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &call->error);
    call->done = true;
}

}  // namespace

shell::Result<GObjectPtr<GDBusConnection>> connect_to_bus(const std::string& address) {
    GError* error = nullptr;
    GObjectPtr<GDBusConnection> bus(g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error));
    // Owns the error on both paths; after a successful connect it is simply null.
    const shell::gtk::GErrorPtr owned_error(error);
    if (!bus) return shell::fail(shell::gtk::to_error("cannot connect to " + address, error));
    return bus;
}

// The call's own timeout guarantees the reply callback, so the wait needs none.
shell::Result<GVariantPtr> call_method(GDBusConnection* bus, const std::string& destination,
                                       const std::string& path, const std::string& interface,
                                       const std::string& method, GVariant* args,
                                       const GVariantType* reply_type) {
    PendingCall pending;
    // Takes over a floating args. With NO_AUTO_START an unowned destination gives an error instead
    // of launching a service.
    g_dbus_connection_call(bus, destination.c_str(), path.c_str(), interface.c_str(),
                           method.c_str(), args, reply_type, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                           kCallTimeoutMs, nullptr, &on_reply, &pending);
    while (!pending.done) g_main_context_iteration(nullptr, TRUE);
    // Takes ownership before the branch, so the error is released after its text is copied.
    const shell::gtk::GErrorPtr error(pending.error);
    if (pending.reply == nullptr) {
        return shell::fail(
            shell::gtk::to_error(interface + "." + method + " on " + destination, error.get()));
    }
    return GVariantPtr(pending.reply);
}

shell::Result<GVariantPtr> read_all_properties(GDBusConnection* bus, const std::string& destination,
                                               const std::string& path,
                                               const std::string& interface) {
    VELINOR_TRY_ASSIGN(auto reply, call_method(bus, destination, path, kPropertiesInterface,
                                               "GetAll", g_variant_new("(s)", interface.c_str()),
                                               G_VARIANT_TYPE("(a{sv})")));
    // The child has its own reference and outlives the reply tuple released here.
    return GVariantPtr(g_variant_get_child_value(reply.get(), 0));
}

shell::Result<GVariantPtr> read_property(GDBusConnection* bus, const std::string& destination,
                                         const std::string& path, const std::string& interface,
                                         const std::string& property) {
    VELINOR_TRY_ASSIGN(auto reply,
                       call_method(bus, destination, path, kPropertiesInterface, "Get",
                                   g_variant_new("(ss)", interface.c_str(), property.c_str()),
                                   G_VARIANT_TYPE("(v)")));
    GVariant* boxed = nullptr;
    // Strips the variant around the value: a reply of (<uint32 3>) is returned as a plain uint32
    // 3. Its type is not checked here, so callers have to do that.
    g_variant_get(reply.get(), "(v)", &boxed);
    return GVariantPtr(boxed);
}

// A name without an owner is a successful false; a failed Result means that the bus could not be
// asked.
shell::Result<bool> name_has_owner(GDBusConnection* bus, const std::string& name) {
    VELINOR_TRY_ASSIGN(
        auto reply,
        call_method(bus, kBusDaemonName, kBusDaemonPath, kBusDaemonInterface, kNameHasOwnerMethod,
                    g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)")));
    gboolean has_owner = FALSE;
    g_variant_get(reply.get(), "(b)", &has_owner);
    return has_owner != FALSE;
}

}  // namespace velinor::test_dbus
