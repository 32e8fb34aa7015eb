// A top-level window whose client area is given to a web view: the native
// side of a window of the application core, reporting to its sink. Sizes
// follow the DPI of the monitor the window is on. When the runtime fails
// under it, the window recovers its view, with the engine's notice above the
// page while it shows. Main thread only.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>

#include "shell/core/app/platform.h"
#include "shell/core/context/image.h"
#include "shell/win32/drop_target.h"
#include "shell/win32/engine_notice.h"
#include "shell/win32/load_recovery.h"
#include "shell/win32/process_recovery.h"
#include "shell/win32/web_context.h"
#include "shell/win32/web_view.h"
#include "shell/win32/win32_ptr.h"

namespace shell::win32 {

class Win32NativeWindow final : public NativeWindow {
public:
    // Its window is of kMainWindowClass, registered with
    // window_procedure<Win32NativeWindow>.
    static Result<std::unique_ptr<Win32NativeWindow>> create(const WindowSettings& settings,
                                                             const std::optional<ImageView>& icon,
                                                             NativeWindowSink& sink,
                                                             WebContext& context);
    ~Win32NativeWindow() override;
    Win32NativeWindow(const Win32NativeWindow&) = delete;
    Win32NativeWindow& operator=(const Win32NativeWindow&) = delete;

    Status show() override;
    Status unminimize() override;
    Status set_focus() override;
    Status hide() override;
    Status minimize() override;

    LRESULT handle_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

private:
    Win32NativeWindow(const WindowSettings& settings, NativeWindowSink& sink, WebContext& context);

    void set_icon(const ImageView& image);
    void close_requested(HWND window);
    // The sink may drop this window: the last act.
    void destroyed(HWND window);
    void report(WindowEvent event);
    // Whether the key was one of the window keys, and done.
    bool run_window_key(UINT virtual_key);
    WebView::Events view_events();
    // The notice, while it shows, above the page.
    void lay_out();
    void shown_changed(bool shown);
    void carry_out(ProcessRecovery::ViewAction action);
    void replace_view();
    void view_made(const Status& made);

    WindowSettings settings_;
    NativeWindowSink& sink_;
    WebContext& context_;
    IconHandle icon_;
    // Destroyed before the icon it shows.
    WindowHandle window_;
    std::unique_ptr<EngineNotice> notice_;
    std::unique_ptr<ProcessRecovery> recovery_;
    std::unique_ptr<LoadRecovery> load_recovery_;
    std::unique_ptr<WebView> web_view_;
    std::unique_ptr<DropRegistration> drop_registration_;
};

}  // namespace shell::win32
