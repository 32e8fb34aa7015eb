// A helper process for tests that reports one line (an address, a display
// number) on a pipe it sees as file descriptor 3. The process is ended with
// SIGTERM, then SIGKILL if it lingers, when this object is destroyed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "shell/core/base/result.h"

namespace velinor::test_dbus {

class ChildProcess {
public:
    // The descriptor number the child writes its report line to.
    static constexpr int kReportFd = 3;

    // Runs argv (argv[0] looked up on PATH) and waits up to timeout for the
    // first line on the report pipe; fails when the program cannot start or
    // ends or stays silent before reporting.
    static shell::Result<std::unique_ptr<ChildProcess>> start(const std::vector<std::string>& argv,
                                                              std::chrono::milliseconds timeout);
    ~ChildProcess();

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    const std::string& report() const { return report_; }
    pid_t pid() const { return pid_; }

private:
    ChildProcess(pid_t pid, std::string report) : pid_(pid), report_(std::move(report)) {}

    pid_t pid_;
    std::string report_;
};

}  // namespace velinor::test_dbus
