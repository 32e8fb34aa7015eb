#include "x11/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "x11/x_inspector.h"

namespace e2e {

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(20);

// Xvfb writes the display number to this descriptor once it accepts clients.
shell::Result<std::string> read_display_number(int fd) {
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (number.empty() || number.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return shell::fail("Xvfb did not report its display");
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[16];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) return shell::fail("Xvfb ended before it reported its display");
        number.append(buffer, static_cast<std::size_t>(got));
    }
    number.pop_back();
    return ":" + number;
}

}  // namespace

shell::Result<std::unique_ptr<VirtualDisplay>> VirtualDisplay::start(Options options) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return shell::fail(std::string("pipe: ") + std::strerror(errno));
    // Only the write end may reach Xvfb.
    fcntl(pipe_fds[0], F_SETFD, FD_CLOEXEC);
    const std::string screen =
        std::to_string(options.width) + "x" + std::to_string(options.height) + "x24";
    auto server = ChildProcess::start({"/usr/bin/Xvfb", "-displayfd", std::to_string(pipe_fds[1]),
                                       "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
                                      inherited_environment());
    close(pipe_fds[1]);
    if (!server) {
        close(pipe_fds[0]);
        return shell::fail(server.error());
    }
    auto name = read_display_number(pipe_fds[0]);
    close(pipe_fds[0]);
    if (!name) return shell::fail(name.error());

    std::unique_ptr<VirtualDisplay> display(new VirtualDisplay(*name, std::move(*server)));
    if (options.window_manager) {
        auto environment = inherited_environment();
        environment["DISPLAY"] = display->name_;
        auto manager = ChildProcess::start({"/usr/bin/openbox", "--sm-disable"}, environment);
        if (!manager) return shell::fail(manager.error());
        display->window_manager_ = std::make_unique<ChildProcess>(std::move(*manager));
        auto inspector = XInspector::open(display->name_);
        if (!inspector) return shell::fail(inspector.error());
        if (!wait_until([&] { return (*inspector)->window_manager_running(); }, kStartTimeout)) {
            return shell::fail("the window manager did not start");
        }
    }
    return display;
}

VirtualDisplay::~VirtualDisplay() {
    if (window_manager_) window_manager_->terminate();
    server_.terminate();
}

}  // namespace e2e
