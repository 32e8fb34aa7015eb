// A child process for end-to-end tests: started with an exact environment,
// its standard output and error captured to files, waited for with a deadline, killed
// when the handle goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/core/base/result.h"

namespace e2e {

using Environment = std::map<std::string, std::string>;

// The test process's own environment, for children to start from.
Environment inherited_environment();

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

// Resident set size of a process in KiB, from /proc.
std::optional<long> resident_kib(pid_t pid);

}  // namespace e2e
