#include "shell/gtk/network_process_watch.h"

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace shell::gtk {

namespace {

// The name the engine gives the process, as the kernel shortens it.
constexpr std::string_view kProcessName = "WebKitNetworkPr";

// The program's child of that name; 0 when there is none.
pid_t find_network_process() {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream children(task.path() / "children");
        for (pid_t child = 0; children >> child;) {
            std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
            std::string name;
            if (std::getline(comm, name) && name == kProcessName) return child;
        }
    }
    return 0;
}

}  // namespace

NetworkProcessWatch::NetworkProcessWatch(std::function<void()> ended) : ended_(std::move(ended)) {}

NetworkProcessWatch::~NetworkProcessWatch() { stop(); }

void NetworkProcessWatch::watch() {
    if (descriptor_ >= 0) return;
    const pid_t process = find_network_process();
    if (process == 0) return;
    const int descriptor = static_cast<int>(syscall(SYS_pidfd_open, process, 0));
    if (descriptor < 0) return;
    descriptor_ = descriptor;
    // Readable once the process has ended.
    exit_.arm_on_readable(descriptor_, [this] {
        stop();
        ended_();
        return G_SOURCE_REMOVE;
    });
}

void NetworkProcessWatch::stop() {
    exit_.cancel();
    if (descriptor_ >= 0) close(std::exchange(descriptor_, -1));
}

}  // namespace shell::gtk
