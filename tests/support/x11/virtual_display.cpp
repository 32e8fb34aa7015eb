#include "x11/virtual_display.h"

#include <chrono>
#include <vector>

#include "x11/x_desktop.h"

namespace e2e {

namespace {

constexpr auto kDisplayStartTimeout = std::chrono::seconds(20);

}  // namespace

shell::Result<std::unique_ptr<VirtualDisplay>> VirtualDisplay::start(Options options) {
    const std::string screen =
        std::to_string(options.width) + "x" + std::to_string(options.height) + "x24";
    // Xvfb writes its display number to the descriptor once it accepts clients.
    auto server = start_and_read_report(
        [&](int report_fd) {
            return std::vector<std::string>{
                "/usr/bin/Xvfb", "-displayfd", std::to_string(report_fd),
                "-screen",       "0",          screen,
                "-nolisten",     "tcp",        "-noreset"};
        },
        inherited_environment(), kDisplayStartTimeout);
    if (!server) return shell::fail(server.error());

    std::unique_ptr<VirtualDisplay> display(
        new VirtualDisplay(":" + server->report, std::move(server->process)));
    if (options.window_manager) {
        auto environment = inherited_environment();
        environment["DISPLAY"] = display->name_;
        VELINOR_TRY_ASSIGN(auto manager,
                           ChildProcess::start({"/usr/bin/openbox", "--sm-disable"}, environment));
        display->window_manager_ = std::make_unique<ChildProcess>(std::move(manager));
        VELINOR_TRY_ASSIGN(auto inspector, XDesktop::open(display->name_));
        if (!wait_until([&] { return inspector->window_manager_running(); },
                        kDisplayStartTimeout)) {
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
