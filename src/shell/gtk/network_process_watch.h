// Tells when the engine's network process ends, which the engine reports to
// no one: every download it carried is then gone, though the engine never
// says so. The process is the program's own child, found by the name the
// engine gives it, and watched through a process file descriptor, so that
// nothing polls and nothing is reaped here. Main thread only.
#pragma once

#include <functional>

#include "shell/gtk/glib_ptr.h"

namespace shell::gtk {

class NetworkProcessWatch {
public:
    explicit NetworkProcessWatch(std::function<void()> ended);
    ~NetworkProcessWatch();
    NetworkProcessWatch(const NetworkProcessWatch&) = delete;
    NetworkProcessWatch& operator=(const NetworkProcessWatch&) = delete;

    // Watches the network process that runs now, unless that one is watched
    // already; without one, or where the system cannot watch it, nothing.
    void watch();

private:
    void stop();

    std::function<void()> ended_;
    int descriptor_ = -1;
    LoopSource exit_;
};

}  // namespace shell::gtk
