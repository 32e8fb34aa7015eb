// The application's one instance in the user's session, on the session bus:
// the first start owns the application identifier as a well-known name and
// answers Activate of org.freedesktop.Application at the object path made of
// the identifier (sk.example.app at /sk/example/app); a later start calls
// Activate there and ends. Main thread only.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>

#include "shell/core/base/result.h"
#include "shell/gtk/glib_ptr.h"

namespace shell::gtk {

class InstanceName {
public:
    // Exports the object and owns the name; null when another connection owns
    // it already. on_activate runs on the main loop for every Activate, once
    // its answer is on its way.
    static Result<std::unique_ptr<InstanceName>> own(GDBusConnection* bus,
                                                     const std::string& identifier,
                                                     std::function<void()> on_activate);
    // Asks the instance that owns the name to show itself; succeeds once it answered.
    static Status activate_owner(GDBusConnection* bus, const std::string& identifier);

    // Unexports the object; the name goes with the connection.
    ~InstanceName();
    InstanceName(const InstanceName&) = delete;
    InstanceName& operator=(const InstanceName&) = delete;

private:
    InstanceName(GDBusConnection* bus, std::function<void()> on_activate);

    Status export_object(const std::string& path);
    static void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                               const gchar* method, GVariant*, GDBusMethodInvocation* invocation,
                               gpointer self);

    GObjectPtr<GDBusConnection> bus_;
    std::function<void()> on_activate_;
    guint object_registration_ = 0;
};

}  // namespace shell::gtk
