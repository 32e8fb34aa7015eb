// A top-level window whose client area is given to a web view: the native
// side of a window of the application core, reporting to its sink. Sizes
// follow the DPI of the monitor the window is on. Main thread only.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>

#include "shell/core/app/platform.h"
#include "shell/core/context/image.h"
#include "shell/win32/web_engine.h"
#include "shell/win32/web_view.h"

namespace shell::win32 {

class Win32Window final : public NativeWindow {
public:
    static Result<std::unique_ptr<Win32Window>> create(const WindowSettings& settings,
                                                       const std::optional<ImageView>& icon,
                                                       NativeWindowSink& sink, WebEngine& engine);
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    Status show() override;
    Status unminimize() override;
    Status set_focus() override;
    Status hide() override;
    Status minimize() override;

    HWND handle() const { return window_; }

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

private:
    Win32Window(const WindowSettings& settings, NativeWindowSink& sink);

    void place();
    LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);
    void report(WindowEvent event);
    // Whether the key was one of the window keys, and done.
    bool run_window_key(UINT virtual_key);

    WindowSettings settings_;
    NativeWindowSink& sink_;
    HWND window_ = nullptr;
    HICON icon_ = nullptr;
    std::unique_ptr<WebView> web_view_;
    bool drop_target_registered_ = false;
};

}  // namespace shell::win32
