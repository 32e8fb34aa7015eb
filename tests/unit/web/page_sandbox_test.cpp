#include "shell/core/web/page_sandbox.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(PageSandbox, RunsOnlyWithItsProgramsTheSessionBusAndUserNamespaces) {
    const SandboxHost usable{.launcher_found = true,
                             .bus_proxy_found = true,
                             .session_bus_reachable = true,
                             .user_namespaces = ok()};
    struct Case {
        const char* what;
        SandboxHost host;
        const char* reason;  // empty: the sandbox runs
    };
    auto with = [&](auto change) {
        SandboxHost host = usable;
        change(host);
        return host;
    };
    const Case cases[] = {
        {"everything there", usable, ""},
        {"no bwrap", with([](SandboxHost& h) { h.launcher_found = false; }),
         "bwrap is not on PATH"},
        {"no bus proxy", with([](SandboxHost& h) { h.bus_proxy_found = false; }),
         "xdg-dbus-proxy is not on PATH"},
        {"no session bus", with([](SandboxHost& h) { h.session_bus_reachable = false; }),
         "no session bus for the sandbox's bus proxy"},
        {"namespaces refused",
         with([](SandboxHost& h) { h.user_namespaces = fail("Operation not permitted"); }),
         "user namespaces cannot be made here (Operation not permitted)"},
        {"a missing program named before refused namespaces", with([](SandboxHost& h) {
             h.launcher_found = false;
             h.user_namespaces = fail("No space left on device");
         }),
         "bwrap is not on PATH"},
    };
    for (const auto& [what, host, reason] : cases) {
        const Status available = page_sandbox_available(host);
        EXPECT_EQ(available ? "" : available.error().text, reason) << what;
    }
}

TEST(PageSandbox, NoticeNamesTheReasonInOneLine) {
    EXPECT_EQ(page_sandbox_notice("bwrap is not on PATH"),
              "bwrap is not on PATH: showing the page without its sandbox");
}

}  // namespace
}  // namespace shell
