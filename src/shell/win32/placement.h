// Where the main window goes and how small it may get: the core's arithmetic
// (shell/core/window/placement.h) in physical pixels, with the frame the
// system computes for the window's style at the DPI that applies. Main
// thread only.
#pragma once

#include <windows.h>

#include <optional>

#include "shell/core/api/window.h"

namespace shell::win32 {

inline constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;
inline constexpr DWORD kWindowExStyle = 0;

// Sizes `window` as `settings` ask, and centres it in the primary monitor's
// work area where they ask that.
void place(HWND window, const WindowSettings& settings);

// Sets the least size the user can drag `window` to (WM_GETMINMAXINFO) for
// `min_inner` at its DPI; false without a minimum, where the system's stands.
bool limit_min_track_size(HWND window, const std::optional<LogicalSize>& min_inner,
                          MINMAXINFO& info);

// Takes the rectangle the system suggests for the window's new DPI (WM_DPICHANGED).
void take_suggested_rect(HWND window, const RECT& suggested);

}  // namespace shell::win32
