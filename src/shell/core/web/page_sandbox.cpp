/*
 * Checks what the sandbox needs in a fixed order and stops at the first thing missing, so the
 * notice names a single reason.
 */
#include "shell/core/web/page_sandbox.h"

namespace shell {

Status page_sandbox_available(const SandboxHost& host) {
    if (!host.launcher_found) return fail("bwrap is not on PATH");
    if (!host.bus_proxy_found) return fail("xdg-dbus-proxy is not on PATH");
    if (!host.session_bus_reachable) return fail("no session bus for the sandbox's bus proxy");
    // Checked last; only this reason carries the system's own error text.
    if (!host.user_namespaces) {
        return fail("user namespaces cannot be made here (" + host.user_namespaces.error().text +
                    ")");
    }
    return ok();
}

std::string page_sandbox_notice(std::string_view reason) {
    return std::string(reason) + ": showing the page without its sandbox";
}

}  // namespace shell
