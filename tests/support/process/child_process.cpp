#include "process/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace e2e {

namespace {

// An exit code stays as it is and a fatal signal becomes negative: exit 3 gives 3, SIGKILL gives
// -9.
int decode(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw); }

// A file that cannot be opened gives an empty string, not an error.
std::string read_file(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// "NAME=value"
void add_entry(Environment& environment, const std::string& entry) {
    // Splits at the first equals sign, so "A=b=c" gives A the value "b=c". An entry without one is
    // dropped.
    const auto equals = entry.find('=');
    if (equals != std::string::npos)
        environment[entry.substr(0, equals)] = entry.substr(equals + 1);
}

// Up to the first newline; fails when the writer closes the pipe or the time is up.
shell::Result<std::string> read_line(int fd, std::chrono::milliseconds timeout) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return shell::fail("it reported nothing in time");
        pollfd waiting{fd, POLLIN, 0};
        // A timeout and an interrupted poll both go back to the deadline test, which decides
        // whether to give up.
        if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[256];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return shell::fail("it ended before it reported");
        line.append(buffer, static_cast<std::size_t>(got));
    }
    // Bytes that arrived after the newline in the same read are discarded.
    line.resize(line.find('\n'));
    return line;
}

}  // namespace

Environment inherited_environment() {
    Environment environment;
    for (char** entry = environ; *entry != nullptr; ++entry) add_entry(environment, *entry);
    return environment;
}

// Entries in this /proc file are separated by NUL. If it cannot be read, the result is empty.
Environment environment_of(pid_t pid) {
    std::istringstream entries(read_file("/proc/" + std::to_string(pid) + "/environ"));
    Environment environment;
    for (std::string entry; std::getline(entries, entry, '\0');) add_entry(environment, entry);
    return environment;
}

shell::Result<ChildProcess> ChildProcess::start(const std::vector<std::string>& argv,
                                                const Environment& environment) {
    char stdout_template[] = "/tmp/e2e-stdout-XXXXXX";
    char stderr_template[] = "/tmp/e2e-stderr-XXXXXX";
    const int stdout_fd = mkstemp(stdout_template);
    const int stderr_fd = mkstemp(stderr_template);
    if (stdout_fd < 0 || stderr_fd < 0) {
        return shell::fail(std::string("mkstemp: ") + std::strerror(errno));
    }

    // The argument and environment arrays are built before fork: in a child forked from a threaded
    // process, allocating memory could deadlock. The pointers refer to env_strings and args, which
    // must not change until execve.
    std::vector<std::string> env_strings;
    for (const auto& [name, value] : environment) env_strings.push_back(name + "=" + value);
    std::vector<char*> env_pointers;
    for (auto& entry : env_strings) env_pointers.push_back(entry.data());
    env_pointers.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> arg_pointers;
    for (auto& arg : args) arg_pointers.push_back(arg.data());
    arg_pointers.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) return shell::fail(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        const int null_fd = open("/dev/null", O_RDWR);
        dup2(null_fd, STDIN_FILENO);
        dup2(stdout_fd, STDOUT_FILENO);
        dup2(stderr_fd, STDERR_FILENO);
        // The child leads a group with its own pid as id, so a signal to -pid_ also reaches
        // descendants that stay in it.
        setpgid(0, 0);
        // No PATH search takes place, so the first argument must be a path. A failed execve does
        // not make start() fail; it shows as exit status 127.
        execve(arg_pointers[0], arg_pointers.data(), env_pointers.data());
        _exit(127);
    }
    close(stdout_fd);
    close(stderr_fd);
    return ChildProcess(pid, stdout_template, stderr_template);
}

// Setting the source's pid to -1 keeps its destructor from ending the process and deleting the
// files that now belong here.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      status_(other.status_),
      stdout_path_(std::move(other.stdout_path_)),
      stderr_path_(std::move(other.stderr_path_)) {}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        terminate();
        unlink(stdout_path_.c_str());
        unlink(stderr_path_.c_str());
    }
}

// A process can be reaped just once, so the status is stored and waitpid is not called again after
// that.
bool ChildProcess::running() {
    if (status_) return false;
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) == pid_) status_ = decode(raw);
    return !status_;
}

// Looks every 20 ms. On a timeout the result is empty and the child keeps running.
std::optional<int> ChildProcess::wait_for_exit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status_;
}

void ChildProcess::terminate() {
    if (!running()) return;
    // The group may not exist yet if the child has not reached setpgid, so the child is signalled
    // directly too.
    kill(-pid_, SIGTERM);
    kill(pid_, SIGTERM);
    if (!wait_for_exit(std::chrono::seconds(5))) {
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        int raw = 0;
        // SIGKILL cannot be caught, so this waits without a time limit to reap the child.
        waitpid(pid_, &raw, 0);
        status_ = decode(raw);
    }
}

void ChildProcess::send_signal(int signal) {
    // After reaping, the pid may belong to another process, hence the test first.
    if (running()) kill(pid_, signal);
}

// Signal 0 delivers nothing and just tests for a member, so this can be true after the child
// itself has ended.
bool ChildProcess::group_alive() const { return kill(-pid_, 0) == 0; }

std::string ChildProcess::standard_output() const { return read_file(stdout_path_); }

std::string ChildProcess::standard_error() const { return read_file(stderr_path_); }

shell::Result<ReportingChild> start_and_read_report(
    const std::function<std::vector<std::string>(int report_fd)>& argv_for,
    const Environment& environment, std::chrono::milliseconds timeout) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return shell::fail(std::string("pipe: ") + std::strerror(errno));
    // Only the write end may reach the child.
    fcntl(pipe_fds[0], F_SETFD, FD_CLOEXEC);
    const std::vector<std::string> argv = argv_for(pipe_fds[1]);
    auto child = ChildProcess::start(argv, environment);
    close(pipe_fds[1]);
    if (!child) {
        close(pipe_fds[0]);
        return shell::fail(child.error());
    }
    auto report = read_line(pipe_fds[0], timeout);
    close(pipe_fds[0]);
    if (!report) {
        return shell::fail(argv.front() + ": " + report.error().text + "\n" +
                           child->standard_error());
    }
    return ReportingChild{std::move(*child), std::move(*report)};
}

std::optional<long> resident_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // Skips the 6 characters of "VmRSS:"; strtol passes over the blanks and stops at the unit,
        // so "VmRSS:  1234 kB" gives 1234.
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return std::nullopt;
}

}  // namespace e2e
