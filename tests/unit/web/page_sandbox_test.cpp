#include "shell/core/web/page_sandbox.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(PageSandbox, RunsOnlyWithItsProgramsTheSessionBusAndUserNamespaces) {
    const SandboxHost usable{.launcher_found = true,
                             .bus_proxy_found = true,
                             .session_bus_reachable = true,
                             .unprivileged_userns_clone = "1\n",
                             .max_user_namespaces = "96352\n"};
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
        {"kernel without the switches", with([](SandboxHost& h) {
             h.unprivileged_userns_clone.reset();
             h.max_user_namespaces.reset();
         }),
         ""},
        {"no bwrap", with([](SandboxHost& h) { h.launcher_found = false; }),
         "bwrap is not on PATH"},
        {"no bus proxy", with([](SandboxHost& h) { h.bus_proxy_found = false; }),
         "xdg-dbus-proxy is not on PATH"},
        {"no session bus", with([](SandboxHost& h) { h.session_bus_reachable = false; }),
         "no session bus for the sandbox's bus proxy"},
        {"unprivileged clone off",
         with([](SandboxHost& h) { h.unprivileged_userns_clone = "0\n"; }),
         "unprivileged user namespaces are switched off"},
        {"no user namespaces allowed", with([](SandboxHost& h) { h.max_user_namespaces = "0\n"; }),
         "user namespaces are switched off"},
        {"unreadable count", with([](SandboxHost& h) { h.max_user_namespaces = ""; }),
         "user namespaces are switched off"},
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
