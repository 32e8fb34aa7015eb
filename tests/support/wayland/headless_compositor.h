// A Wayland compositor without any screen (weston's headless backend) for
// end-to-end tests, with its socket in a runtime folder of its own. Both end
// with the handle.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "process/child_process.h"

namespace e2e {

class HeadlessCompositor {
public:
    static shell::Result<std::unique_ptr<HeadlessCompositor>> start();
    ~HeadlessCompositor();
    HeadlessCompositor(const HeadlessCompositor&) = delete;
    HeadlessCompositor& operator=(const HeadlessCompositor&) = delete;

    // For XDG_RUNTIME_DIR of its clients; their WAYLAND_DISPLAY is kSocketName.
    const std::filesystem::path& runtime_dir() const { return runtime_dir_; }
    static constexpr const char* kSocketName = "velinor-wayland";

private:
    HeadlessCompositor(std::filesystem::path runtime_dir, ChildProcess server)
        : runtime_dir_(std::move(runtime_dir)), server_(std::move(server)) {}

    std::filesystem::path runtime_dir_;
    ChildProcess server_;
};

}  // namespace e2e
