#include "shell/win32/placement.h"

#include <shellscalingapi.h>

#include <cmath>

#include "shell/core/window/placement.h"

namespace shell::win32 {

namespace {

constexpr double kBaseDpi = 96.0;

// The frame the system puts around a client area of this style at a DPI.
FrameExtents frame_for(UINT dpi) {
    RECT rect{0, 0, 0, 0};
    AdjustWindowRectExForDpi(&rect, kWindowStyle, FALSE, kWindowExStyle, dpi);
    return {-rect.left, rect.right, -rect.top, rect.bottom};
}

// The whole window around a client area of this size.
SIZE with_frame(PhysicalSize inner, const FrameExtents& frame) {
    return {inner.width + frame.left + frame.right, inner.height + frame.top + frame.bottom};
}

MonitorGeometry primary_monitor() {
    HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(monitor, &info);
    UINT dpi_x = USER_DEFAULT_SCREEN_DPI;
    UINT dpi_y = USER_DEFAULT_SCREEN_DPI;
    if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y))) {
        dpi_x = USER_DEFAULT_SCREEN_DPI;
    }
    auto rect = [](const RECT& r) {
        return PhysicalRect{r.left, r.top, r.right - r.left, r.bottom - r.top};
    };
    return MonitorGeometry{rect(info.rcMonitor), rect(info.rcWork), dpi_x / kBaseDpi};
}

}  // namespace

void place(HWND window, const WindowSettings& settings) {
    const SizeLimits limits{settings.min_inner_size, std::nullopt};
    if (settings.center) {
        const MonitorGeometry monitor = primary_monitor();
        const auto dpi = static_cast<UINT>(std::lround(monitor.scale_factor * kBaseDpi));
        const FrameExtents frame = frame_for(dpi);
        const Placement placement =
            centre_in_work_area(settings.inner_size, limits, monitor, frame);
        const SIZE outer = with_frame(placement.inner, frame);
        SetWindowPos(window, nullptr, placement.position.x, placement.position.y, outer.cx,
                     outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    const UINT dpi = GetDpiForWindow(window);
    const SIZE outer =
        with_frame(to_physical(settings.inner_size, limits, dpi / kBaseDpi), frame_for(dpi));
    SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

bool limit_min_track_size(HWND window, const std::optional<LogicalSize>& min_inner,
                          MINMAXINFO& info) {
    if (!min_inner) return false;
    const UINT dpi = GetDpiForWindow(window);
    const SIZE min =
        with_frame(to_physical(*min_inner, SizeLimits{}, dpi / kBaseDpi), frame_for(dpi));
    info.ptMinTrackSize = {min.cx, min.cy};
    return true;
}

void take_suggested_rect(HWND window, const RECT& suggested) {
    SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace shell::win32
