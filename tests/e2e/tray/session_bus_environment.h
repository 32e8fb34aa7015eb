// The private session bus every test of this executable runs on. It is
// started once per process, before the first test, and becomes the process's
// session bus, the one tray items and their menus are exported on.
#pragma once

#include <gio/gio.h>

#include <string>

namespace velinor::tray_e2e {

const std::string& test_bus_address();
// The process's session bus connection, as the application gets it.
GDBusConnection* test_session_bus();

}  // namespace velinor::tray_e2e
