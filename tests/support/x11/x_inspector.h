// Reads and drives the windows of an X display the way a user's desktop
// would, for end-to-end tests: titles, geometry, size hints, frame extents,
// the active window, close requests through the window manager.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/core/base/result.h"

namespace e2e {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct Extents {
    long left = 0;
    long right = 0;
    long top = 0;
    long bottom = 0;
};

// Polls the condition until it holds or the time is up. Tests only.
inline bool wait_until(const std::function<bool()>& condition,
                       std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

class XInspector {
public:
    static shell::Result<std::unique_ptr<XInspector>> open(const std::string& display);
    ~XInspector();
    XInspector(const XInspector&) = delete;
    XInspector& operator=(const XInspector&) = delete;

    bool window_manager_running();

    // Client windows (mapped or not) that carry this process id and title.
    std::vector<::Window> windows_of(long pid, const std::string& title);
    std::vector<::Window> top_level_windows_of(long pid);

    std::string title(::Window window);
    bool is_viewable(::Window window);
    // Client area in root coordinates.
    Rect client_rect(::Window window);
    std::optional<Extents> frame_extents(::Window window);
    std::optional<Rect> work_area();
    // Minimum size from WM_NORMAL_HINTS.
    std::optional<std::pair<int, int>> min_size_hint(::Window window);
    ::Window active_window();

    // As a window manager's close button or Alt+F4 would.
    void request_close(::Window window);
    void iconify(::Window window);

private:
    explicit XInspector(Display* display) : display_(display) {}

    Atom atom(const char* name);
    std::vector<long> cardinals(::Window window, const char* property, Atom type);
    void collect(::Window parent, long pid, std::vector<::Window>& found);

    Display* display_;
};

}  // namespace e2e
