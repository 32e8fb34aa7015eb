// Whether the page's web process can be confined on this machine. The engine's
// sandbox starts the process through a namespace launcher, reaches the session
// bus through a filtering proxy and needs user namespaces; where any of them is
// missing the page runs unconfined rather than not at all, and the program says
// so once.
#pragma once

#include <string>
#include <string_view>

#include "shell/core/base/result.h"

namespace shell {

struct SandboxHost {
    bool launcher_found = false;   // bwrap on PATH
    bool bus_proxy_found = false;  // xdg-dbus-proxy on PATH
    // The engine fails outright when its proxy cannot reach the session bus.
    bool session_bus_reachable = false;
    // Whether a process could make the launcher's namespaces, tried for real:
    // the kernel's switches can allow them while a container's system-call
    // filter or a security module refuses them. Fails with the system's words.
    Status user_namespaces;
};

// Fails with why the sandbox cannot run.
Status page_sandbox_available(const SandboxHost& host);

// The one line on standard error when the page runs without it.
std::string page_sandbox_notice(std::string_view reason);

}  // namespace shell
