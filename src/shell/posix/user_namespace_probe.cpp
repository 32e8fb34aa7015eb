#include "shell/posix/user_namespace_probe.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "shell/posix/system_error.h"

namespace shell {

namespace {

[[noreturn]] void refused() { _exit(errno != 0 ? errno : EIO); }

// The launcher's first steps. Only system calls here: the parent's other
// threads may have held locks at the fork. A security module can let the
// namespace be made and refuse what follows, so that is tried too.
[[noreturn]] void make_namespaces(const std::string& uid_map) {
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWPID) != 0) refused();
    const int map = open("/proc/self/uid_map", O_WRONLY | O_CLOEXEC);
    if (map < 0) refused();
    if (write(map, uid_map.data(), uid_map.size()) != static_cast<ssize_t>(uid_map.size())) {
        refused();
    }
    close(map);
    if (mount(nullptr, "/", nullptr, MS_SLAVE | MS_REC, nullptr) != 0) refused();
    _exit(0);
}

}  // namespace

Status probe_user_namespaces() {
    const std::string uid = std::to_string(geteuid());
    const std::string uid_map = uid + " " + uid + " 1\n";
    const pid_t child = fork();
    if (child < 0) return fail(errno_error("fork", errno));
    if (child == 0) make_namespaces(uid_map);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return fail(errno_error("waitpid", errno));
    }
    // A system-call filter may end the process rather than refuse the call.
    if (WIFSIGNALED(status)) return fail("ended by signal " + std::to_string(WTERMSIG(status)));
    if (WEXITSTATUS(status) != 0) return fail(errno_text(WEXITSTATUS(status)));
    return ok();
}

}  // namespace shell
