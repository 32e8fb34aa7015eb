// A private X server (Xvfb) for end-to-end tests, optionally with a window
// manager that draws frames (openbox). Both end with the handle.
#pragma once

#include <memory>
#include <string>

#include "process/child_process.h"

namespace e2e {

class VirtualDisplay {
public:
    struct Options {
        bool window_manager = true;
        int width = 1920;
        int height = 1080;
    };

    static shell::Result<std::unique_ptr<VirtualDisplay>> start(Options options);
    ~VirtualDisplay();

    // ":N"
    const std::string& name() const { return name_; }

private:
    VirtualDisplay(std::string name, ChildProcess server)
        : name_(std::move(name)), server_(std::move(server)) {}

    std::string name_;
    ChildProcess server_;
    std::unique_ptr<ChildProcess> window_manager_;
};

}  // namespace e2e
