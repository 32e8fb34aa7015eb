// The application's one instance in the user's session, on the session bus:
// the first start owns the application identifier as a well-known name and
// answers Activate of org.freedesktop.Application at the object path made of
// the identifier (sk.example.app at /sk/example/app); a later start calls
// Activate there and ends. Main thread only.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>

#include "shell/core/app/platform.h"
#include "shell/gtk/glib_ptr.h"

namespace shell::gtk {

class BusNameSeat final : public InstanceSeat {
public:
    // on_activate runs on the main loop for every Activate, once its answer
    // is on its way.
    BusNameSeat(GDBusConnection* bus, std::string identifier, std::function<void()> on_activate);
    // Unexports the object; the name goes with the connection.
    ~BusNameSeat();
    BusNameSeat(const BusNameSeat&) = delete;
    BusNameSeat& operator=(const BusNameSeat&) = delete;

    // Exports the object and asks for the name without queueing.
    Result<Attempt> try_claim() override;
    // Calls Activate on the name's owner; an owner without the object, or
    // one that refuses the call, is not this program.
    Result<HandOver> hand_over(std::chrono::milliseconds patience) override;

private:
    Status export_object(const std::string& path);
    void unexport_object();
    static void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                               const gchar* method, GVariant*, GDBusMethodInvocation* invocation,
                               gpointer self);

    GObjectPtr<GDBusConnection> bus_;
    std::string identifier_;
    std::function<void()> on_activate_;
    guint object_registration_ = 0;
};

}  // namespace shell::gtk
