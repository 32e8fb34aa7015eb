#include "shell/core/web/page_sandbox.h"

#include <charconv>

namespace shell {

namespace {

// Unreadable text counts as switched off: the launcher would fail the same way.
bool is_positive(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && value > 0;
}

}  // namespace

Status page_sandbox_available(const SandboxHost& host) {
    if (!host.launcher_found) return fail("bwrap is not on PATH");
    if (!host.bus_proxy_found) return fail("xdg-dbus-proxy is not on PATH");
    if (!host.session_bus_reachable) return fail("no session bus for the sandbox's bus proxy");
    if (host.unprivileged_userns_clone && !is_positive(*host.unprivileged_userns_clone)) {
        return fail("unprivileged user namespaces are switched off");
    }
    if (host.max_user_namespaces && !is_positive(*host.max_user_namespaces)) {
        return fail("user namespaces are switched off");
    }
    return ok();
}

std::string page_sandbox_notice(std::string_view reason) {
    return std::string(reason) + ": showing the page without its sandbox";
}

}  // namespace shell
