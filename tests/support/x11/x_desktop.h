// Reads and drives the windows of an X display the way a user's desktop
// would, for end-to-end tests: titles, geometry, size hints, frame extents,
// the active window, close requests through the window manager.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/core/base/result.h"

struct _XDisplay;

namespace e2e {

// An X window id; kept as the plain integer so that this header needs no Xlib.
using XWindow = unsigned long;

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// WM_CLASS: the instance name and the class name.
struct WmClass {
    std::string instance;
    std::string class_name;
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

class XDesktop {
public:
    static shell::Result<std::unique_ptr<XDesktop>> open(const std::string& display);
    ~XDesktop();
    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;

    bool window_manager_running();

    // Client windows (mapped or not) that carry this process id and title.
    std::vector<XWindow> windows_of(long pid, const std::string& title);
    std::vector<XWindow> top_level_windows_of(long pid);

    std::string title(XWindow window);
    std::optional<WmClass> wm_class(XWindow window);
    bool is_viewable(XWindow window);
    // Iconic in WM_STATE: on the task bar, neither shown nor withdrawn.
    bool is_minimised(XWindow window);
    // Client area in root coordinates.
    Rect client_rect(XWindow window);
    // What the window shows in that part of its client area, as 0xRRGGBB row
    // by row; empty when it cannot be read (the window is not viewable).
    std::vector<std::uint32_t> pixels(XWindow window, Rect area);
    std::optional<Extents> frame_extents(XWindow window);
    std::optional<Rect> work_area();
    // Minimum size from WM_NORMAL_HINTS.
    std::optional<std::pair<int, int>> min_size_hint(XWindow window);
    XWindow active_window();

    // As a window manager's close button or Alt+F4 would.
    void request_close(XWindow window);
    void iconify(XWindow window);

    // The CLIPBOARD selection as UTF-8 text, asked of whoever owns it; absent
    // when nobody does or no answer comes in time.
    std::optional<std::string> clipboard_text(
        std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    explicit XDesktop(_XDisplay* display) : display_(display) {}

    unsigned long atom(const char* name);
    std::vector<long> cardinals(XWindow window, const char* property, unsigned long type);
    void collect(XWindow parent, long pid, std::vector<XWindow>& found);

    _XDisplay* display_;
};

}  // namespace e2e
