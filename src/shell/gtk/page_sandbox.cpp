#include "shell/gtk/page_sandbox.h"

#include <cstdio>

#include "shell/core/web/page_sandbox.h"
#include "shell/gtk/glib_ptr.h"
#include "shell/posix/user_namespace_probe.h"

namespace shell::gtk {

namespace {

bool on_path(const char* program) {
    const GCharPtr found(g_find_program_in_path(program));
    return found != nullptr;
}

}  // namespace

void confine_web_processes(WebKitWebContext* context, bool session_bus_reachable) {
    // Looked up on PATH, as the user's system offers them; the engine runs the
    // copies its build names, which the distribution's packages put there.
    const SandboxHost host{
        .launcher_found = on_path("bwrap"),
        .bus_proxy_found = on_path("xdg-dbus-proxy"),
        .session_bus_reachable = session_bus_reachable,
        .user_namespaces = probe_user_namespaces(),
    };
    // Enabling it without a working launcher would end the program at the
    // first page.
    if (const Status available = page_sandbox_available(host); !available) {
        std::fprintf(stderr, "%s\n", page_sandbox_notice(available.error().text).c_str());
        return;
    }
    webkit_web_context_set_sandbox_enabled(context, TRUE);
}

}  // namespace shell::gtk
