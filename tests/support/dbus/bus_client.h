// Plain D-Bus client calls for tests, made asynchronously while the default
// main context is iterated, so that a service in the same process (dispatched
// on that context) can answer. Main thread only.
#pragma once

#include <gio/gio.h>

#include <string>

#include "shell/core/base/result.h"
#include "shell/gtk/glib_ptr.h"

namespace velinor::test_dbus {

using shell::gtk::GObjectPtr;
using shell::gtk::GVariantPtr;

// A connection of its own to the bus at address, as another process would have.
shell::Result<GObjectPtr<GDBusConnection>> connect_to_bus(const std::string& address);

// Calls method and waits for the reply. args is a floating tuple or null;
// reply_type may be null to accept any reply.
shell::Result<GVariantPtr> call_method(GDBusConnection* bus, const std::string& destination,
                                       const std::string& path, const std::string& interface,
                                       const std::string& method, GVariant* args,
                                       const GVariantType* reply_type);

// The a{sv} of org.freedesktop.DBus.Properties.GetAll.
shell::Result<GVariantPtr> read_all_properties(GDBusConnection* bus, const std::string& destination,
                                               const std::string& path,
                                               const std::string& interface);

shell::Result<GVariantPtr> read_property(GDBusConnection* bus, const std::string& destination,
                                         const std::string& path, const std::string& interface,
                                         const std::string& property);

shell::Result<bool> name_has_owner(GDBusConnection* bus, const std::string& name);

}  // namespace velinor::test_dbus
