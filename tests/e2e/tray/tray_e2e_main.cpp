#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "tests/e2e/tray/session_bus_environment.h"
#include "tests/support/dbus/bus_client.h"
#include "tests/support/dbus/private_session_bus.h"

namespace velinor::tray_e2e {

namespace {

using test_dbus::GObjectPtr;
using test_dbus::PrivateSessionBus;

std::unique_ptr<PrivateSessionBus> g_private_bus;
GObjectPtr<GDBusConnection> g_session_bus;

class SessionBusEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        auto bus = PrivateSessionBus::start();
        ASSERT_TRUE(bus) << bus.error().text;
        g_private_bus = std::move(bus).value();
        setenv("DBUS_SESSION_BUS_ADDRESS", g_private_bus->address().c_str(), 1);
        // GTK would look for an accessibility bus on it otherwise.
        setenv("NO_AT_BRIDGE", "1", 1);

        GError* error = nullptr;
        g_session_bus.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
        ASSERT_TRUE(g_session_bus) << (error != nullptr ? error->message : "");
        // The daemon goes away before the process ends; that must not end it.
        g_dbus_connection_set_exit_on_close(g_session_bus.get(), FALSE);
    }

    void TearDown() override {
        g_session_bus.reset();
        g_private_bus.reset();
    }
};

}  // namespace

const std::string& test_bus_address() { return g_private_bus->address(); }

GDBusConnection* test_session_bus() { return g_session_bus.get(); }

}  // namespace velinor::tray_e2e

// Read by the leak checker of sanitizer builds: the font configuration that
// GTK loads for the popup menu is kept for the life of the process on purpose.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new velinor::tray_e2e::SessionBusEnvironment);
    return RUN_ALL_TESTS();
}
