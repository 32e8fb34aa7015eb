// The probe refused for real: a system-call filter, as a container's, on the
// thread that runs it, which its child inherits.
#include "shell/posix/user_namespace_probe.h"

#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <iterator>
#include <string>
#include <thread>

#include "shell/posix/system_error.h"

namespace shell {
namespace {

// The filter leaves with the thread, so the test process stays unfiltered.
Status probe_under_filter(int refused_call, unsigned action) {
    Status result;
    std::thread([&] {
        sock_filter program[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(refused_call), 0, 1),
            BPF_STMT(BPF_RET | BPF_K, action),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        const sock_fprog filter{.len = std::size(program), .filter = program};
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
            result = fail(errno_error("installing the filter", errno));
            return;
        }
        result = probe_user_namespaces();
    }).join();
    return result;
}

std::string outcome(const Status& status) { return status ? "made" : status.error().text; }

TEST(UserNamespaceProbe, FailsWithWhatTheSystemSaidWhenTheNamespacesAreRefused) {
    struct Case {
        const char* what;
        unsigned action;
        std::string said;
    };
    const Case cases[] = {
        {"refused", SECCOMP_RET_ERRNO | EPERM, "Operation not permitted"},
        {"process ended", SECCOMP_RET_KILL_PROCESS, "ended by signal " + std::to_string(SIGSYS)},
    };
    for (const auto& [what, action, said] : cases) {
        EXPECT_EQ(outcome(probe_under_filter(SYS_unshare, action)), said) << what;
    }
}

TEST(UserNamespaceProbe, AlsoTriesTheLaunchersFirstStepInsideThem) {
    // A security module can allow the namespaces and refuse what is done in
    // them; only meaningful where this machine makes them at all.
    if (const Status here = probe_user_namespaces(); !here) {
        GTEST_SKIP() << "no user namespaces here: " << here.error().text;
    }
    EXPECT_EQ(outcome(probe_under_filter(SYS_mount, SECCOMP_RET_ERRNO | EACCES)),
              "Permission denied");
}

}  // namespace
}  // namespace shell
