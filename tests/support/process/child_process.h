// A child process for end-to-end tests: started with an exact environment,
// its standard output and error captured to files, waited for with a deadline, killed
// when the handle goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/core/base/result.h"

namespace e2e {

using Environment = std::map<std::string, std::string>;

// The test process's own environment, for children to start from.
Environment inherited_environment();
// The environment another process of this user was started with, from /proc.
Environment environment_of(pid_t pid);

class ChildProcess {
public:
    static shell::Result<ChildProcess> start(const std::vector<std::string>& argv,
                                             const Environment& environment);
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ~ChildProcess();

    pid_t pid() const { return pid_; }
    bool running();
    // The exit status, or -signal when it was killed by a signal; absent on timeout.
    std::optional<int> wait_for_exit(std::chrono::milliseconds timeout);
    void terminate();
    // To the process alone, not to its group.
    void send_signal(int signal);
    // Whether any process is left in its process group (helpers it started included).
    bool group_alive() const;
    std::string standard_output() const;
    std::string standard_error() const;

private:
    ChildProcess(pid_t pid, std::string stdout_path, std::string stderr_path)
        : pid_(pid), stdout_path_(std::move(stdout_path)), stderr_path_(std::move(stderr_path)) {}

    pid_t pid_ = -1;
    std::optional<int> status_;
    std::string stdout_path_;
    std::string stderr_path_;
};

// A child that says on a pipe when it is ready (a display number, a bus address).
struct ReportingChild {
    ChildProcess process;
    std::string report;  // the first line it wrote, without the newline
};

// Starts the program that argv_for(fd) names, with the write end of a pipe open as fd in the
// child, and waits up to timeout for the first line written there. Fails, ending the child,
// when it cannot start, closes the pipe first or stays silent.
shell::Result<ReportingChild> start_and_read_report(
    const std::function<std::vector<std::string>(int report_fd)>& argv_for,
    const Environment& environment, std::chrono::milliseconds timeout);

// Resident set size of a process in KiB, from /proc.
std::optional<long> resident_kib(pid_t pid);

}  // namespace e2e
