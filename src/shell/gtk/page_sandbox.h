// The page's web processes confined by the engine's sandbox: their own mount,
// PID and network namespaces, with none of the user's files. Where the machine
// cannot run the sandbox the page runs as before and the program says so.
#pragma once

#include <webkit2/webkit2.h>

namespace shell::gtk {

// Before the context starts any web process; `session_bus_reachable` as the
// program found it.
void confine_web_processes(WebKitWebContext* context, bool session_bus_reachable);

}  // namespace shell::gtk
