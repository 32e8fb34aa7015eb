#include "shell/win32/win32_window.h"

#include <shellscalingapi.h>

#include <cmath>
#include <utility>

#include "shell/core/window/placement.h"
#include "shell/win32/drop_target.h"
#include "shell/win32/icon_handle.h"
#include "shell/win32/key_chord.h"
#include "shell/win32/system_error.h"
#include "shell/win32/wide_string.h"
#include "shell/win32/window_classes.h"

namespace shell::win32 {

namespace {

constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kExStyle = 0;
constexpr double kBaseDpi = 96.0;

// The frame the system puts around a client area of this style at a DPI.
FrameExtents frame_for(UINT dpi) {
    RECT rect{0, 0, 0, 0};
    AdjustWindowRectExForDpi(&rect, kStyle, FALSE, kExStyle, dpi);
    return {-rect.left, rect.right, -rect.top, rect.bottom};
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

Result<std::unique_ptr<Win32Window>> Win32Window::create(const WindowSettings& settings,
                                                         const std::optional<ImageView>& icon,
                                                         NativeWindowSink& sink,
                                                         WebEngine& engine) {
    std::unique_ptr<Win32Window> window(new Win32Window(settings, sink));
    const std::wstring title = to_wide(settings.title);
    window->window_ = CreateWindowExW(kExStyle, kMainWindowClass, title.c_str(), kStyle,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), window.get());
    if (window->window_ == nullptr) {
        return fail(win32_error("cannot create the window"));
    }
    if (icon) window->icon_ = create_icon(*icon);
    if (window->icon_ != nullptr) {
        SendMessageW(window->window_, WM_SETICON, ICON_BIG,
                     reinterpret_cast<LPARAM>(window->icon_));
        SendMessageW(window->window_, WM_SETICON, ICON_SMALL,
                     reinterpret_cast<LPARAM>(window->icon_));
    }
    window->place();
    Win32Window* self = window.get();
    VELINOR_TRY_ASSIGN(window->web_view_,
                       WebView::create(window->window_, settings, engine,
                                       [self](UINT key) { return self->run_window_key(key); }));
    // Registered after the web view's own, over which it takes the window.
    auto* target =
        new DropTarget(window->window_, [self](WindowEvent event) { self->report(event); });
    window->drop_target_registered_ = SUCCEEDED(RegisterDragDrop(window->window_, target));
    target->Release();
    if (settings.visible) ShowWindow(window->window_, SW_SHOWNORMAL);
    return window;
}

Win32Window::Win32Window(const WindowSettings& settings, NativeWindowSink& sink)
    : settings_(settings), sink_(sink) {}

Win32Window::~Win32Window() {
    web_view_.reset();
    if (window_ != nullptr) {
        if (drop_target_registered_) RevokeDragDrop(window_);
        // Torn down by its owner: nothing is reported any more.
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    if (icon_ != nullptr) DestroyIcon(icon_);
}

void Win32Window::place() {
    const SizeLimits limits{settings_.min_inner_size, std::nullopt};
    if (settings_.center) {
        const MonitorGeometry monitor = primary_monitor();
        const auto dpi = static_cast<UINT>(std::lround(monitor.scale_factor * kBaseDpi));
        const FrameExtents frame = frame_for(dpi);
        const Placement placement =
            centre_in_work_area(settings_.inner_size, limits, monitor, frame);
        SetWindowPos(window_, nullptr, placement.position.x, placement.position.y,
                     placement.inner.width + frame.left + frame.right,
                     placement.inner.height + frame.top + frame.bottom,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    const UINT dpi = GetDpiForWindow(window_);
    const FrameExtents frame = frame_for(dpi);
    const PhysicalSize inner = to_physical(settings_.inner_size, limits, dpi / kBaseDpi);
    SetWindowPos(window_, nullptr, 0, 0, inner.width + frame.left + frame.right,
                 inner.height + frame.top + frame.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

Status Win32Window::show() {
    ShowWindow(window_, SW_SHOW);
    return ok();
}

Status Win32Window::unminimize() {
    if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
    return ok();
}

Status Win32Window::set_focus() {
    if (!IsWindowVisible(window_) || IsIconic(window_) || GetForegroundWindow() == window_) {
        return ok();
    }
    if (SetForegroundWindow(window_)) return ok();
    // The system lets a process take the foreground after a key press of its own.
    INPUT inputs[2]{};
    inputs[0].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = VK_LMENU;
    inputs[1].type = INPUT_KEYBOARD;
    inputs[1].ki.wVk = VK_LMENU;
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
    SetForegroundWindow(window_);
    return ok();
}

Status Win32Window::hide() {
    ShowWindow(window_, SW_HIDE);
    return ok();
}

Status Win32Window::minimize() {
    ShowWindow(window_, SW_MINIMIZE);
    return ok();
}

void Win32Window::report(WindowEvent event) { sink_.window_event(event); }

bool Win32Window::run_window_key(UINT virtual_key) {
    const auto command = shortcut_command(key_chord(virtual_key));
    if (!command) return false;
    switch (*command) {
        case WindowCommand::Close:
            // Through the same close request as the window's close button.
            PostMessageW(window_, WM_CLOSE, 0, 0);
            return true;
        case WindowCommand::Quit:
            sink_.quit_requested();
            return true;
        default:
            return web_view_ && web_view_->run(*command);
    }
}

LRESULT CALLBACK Win32Window::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        auto* self = static_cast<Win32Window*>(create->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
    return self->handle_message(message, wparam, lparam);
}

LRESULT Win32Window::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CLOSE: {
            WindowEvent event = CloseRequested{};
            sink_.window_event(event);
            if (!std::get<CloseRequested>(event).prevented) DestroyWindow(window_);
            return 0;
        }
        case WM_DESTROY:
            if (drop_target_registered_) RevokeDragDrop(window_);
            drop_target_registered_ = false;
            web_view_.reset();
            break;
        case WM_SIZE:
            if (web_view_) {
                web_view_->set_visible(wparam != SIZE_MINIMIZED && IsWindowVisible(window_));
                web_view_->fit();
            }
            break;
        case WM_SHOWWINDOW:
            if (web_view_) web_view_->set_visible(wparam != FALSE && !IsIconic(window_));
            break;
        case WM_SETFOCUS:
            if (web_view_) web_view_->take_focus();
            break;
        case WM_NCDESTROY: {
            SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
            window_ = nullptr;
            // The sink may drop this window: the last act.
            sink_.window_destroyed();
            return 0;
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (run_window_key(static_cast<UINT>(wparam))) return 0;
            break;
        case WM_ACTIVATE:
            report(Focused{LOWORD(wparam) != WA_INACTIVE});
            break;
        case WM_GETMINMAXINFO:
            if (settings_.min_inner_size) {
                const UINT dpi = GetDpiForWindow(window_);
                const FrameExtents frame = frame_for(dpi);
                const PhysicalSize min =
                    to_physical(*settings_.min_inner_size, SizeLimits{}, dpi / kBaseDpi);
                auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
                info->ptMinTrackSize = {min.width + frame.left + frame.right,
                                        min.height + frame.top + frame.bottom};
                return 0;
            }
            break;
        case WM_DPICHANGED: {
            const auto* suggested = reinterpret_cast<const RECT*>(lparam);
            SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcW(window_, message, wparam, lparam);
}

}  // namespace shell::win32
