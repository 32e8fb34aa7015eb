/*
 * Starts a helper program and waits for the one line it writes to a pipe before handing out an
 * object for it. start() spawns the program with the pipe's write end as its report descriptor,
 * reads up to the newline under a deadline, and ends the process if no line comes. An object
 * therefore exists only for a child that has reported, and its destructor ends and reaps that
 * child.
 */
#include "tests/support/dbus/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace velinor::test_dbus {

namespace {

constexpr std::chrono::milliseconds kGraceAfterTerm{2000};
// With the 2000 ms grace this makes at most about 200 checks before SIGKILL.
constexpr std::chrono::milliseconds kExitPollStep{10};

class Pipe {
public:
    Pipe() {
        // Close-on-exec keeps both original ends out of the child, which gets just the copy made
        // by dup2.
        if (pipe2(fds_, O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
    }
    ~Pipe() {
        close_read();
        close_write();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    bool valid() const { return fds_[0] >= 0; }
    int read_end() const { return fds_[0]; }
    int write_end() const { return fds_[1]; }
    void close_read() { close_fd(fds_[0]); }
    void close_write() { close_fd(fds_[1]); }

private:
    static void close_fd(int& fd) {
        if (fd >= 0) close(fd);
        // Marks the end as closed, so the destructor does not close a number that may have been
        // reused.
        fd = -1;
    }
    int fds_[2] = {-1, -1};
};

// Reads up to the first newline; empty when the child closed the pipe or
// said nothing in time.
std::string read_line(int fd, std::chrono::milliseconds timeout) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // Recomputed each round, so output in pieces does not extend the wait: of 5000 ms, a piece
        // after 1200 ms leaves 3800.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return {};
        pollfd waiting{fd, POLLIN, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return {};
        char buffer[256];
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        // The end of the pipe before a newline discards a partial line.
        if (count <= 0) return {};
        line.append(buffer, static_cast<std::size_t>(count));
        if (const auto end = line.find('\n'); end != std::string::npos) {
            line.resize(end);
            return line;
        }
    }
}

void end_process(pid_t pid) {
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kGraceAfterTerm;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(kExitPollStep);
    }
    kill(pid, SIGKILL);
    // Blocks until the killed child is reaped, so no zombie remains.
    waitpid(pid, nullptr, 0);
}

}  // namespace

shell::Result<std::unique_ptr<ChildProcess>> ChildProcess::start(
    const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
    Pipe report_pipe;
    if (!report_pipe.valid()) return shell::fail(std::string("pipe: ") + std::strerror(errno));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy lacks the close-on-exec flag and so survives into the program.
    posix_spawn_file_actions_adddup2(&actions, report_pipe.write_end(), kReportFd);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // Returns the error number itself rather than setting errno. argv must have at least one
    // element.
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return shell::fail("cannot start " + argv[0] + ": " + std::strerror(spawned));
    }

    // While the parent holds a write end, the pipe never reports its end, and a child that exits
    // silently would cost the whole timeout.
    report_pipe.close_write();
    std::string report = read_line(report_pipe.read_end(), timeout);
    if (report.empty()) {
        end_process(pid);
        return shell::fail(argv[0] + " reported nothing on descriptor " +
                           std::to_string(kReportFd));
    }
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid, std::move(report)));
}

ChildProcess::~ChildProcess() { end_process(pid_); }

}  // namespace velinor::test_dbus
