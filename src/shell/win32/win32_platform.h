// The Win32 platform: top-level windows hosting a web view, the message loop
// driven through a hidden top-level window of its own. Main thread only.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "shell/core/app/platform.h"
#include "shell/win32/balloon.h"
#include "shell/win32/instance_seat.h"
#include "shell/win32/web_context.h"
#include "shell/win32/web_view_loader.h"
#include "shell/win32/win32_ptr.h"

namespace shell::win32 {

class Win32Platform final : public Platform {
public:
    static Result<std::unique_ptr<Win32Platform>> create(PlatformStartup startup);
    ~Win32Platform() override;
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;

    void report_session_events(SessionEventSink& sink) override;
    Result<InstanceSeat*> instance_seat() override;
    Status start_web_engine(WebStartup web) override;

    Result<std::unique_ptr<NativeWindow>> create_window(const WindowSettings& settings,
                                                        const std::optional<ImageView>& icon,
                                                        NativeWindowSink& sink) override;
    Result<std::unique_ptr<NativeTrayIcon>> create_tray_icon(const NativeTrayIconSettings& settings,
                                                             TrayIconEventSink& icon_sink,
                                                             MenuEventSink& menu_sink) override;

    void run_loop() override;
    Status quit_loop() override;
    void flush() override;
    void alert(const std::string& title, const std::string& text,
               const std::string& detail) override;

    // The control window's messages, through window_procedure<Win32Platform>.
    LRESULT handle_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

private:
    Win32Platform(PlatformStartup startup, std::unique_ptr<WebViewLoader> loader);

    PlatformStartup startup_;
    std::wstring identifier_;
    std::unique_ptr<WebViewLoader> loader_;
    MutexSeat instance_seat_;
    UINT second_start_message_ = 0;
    SessionEventSink* session_sink_ = nullptr;
    std::unique_ptr<WebContext> web_context_;
    // The tray icon's, which the windows' notifications show.
    Balloon balloon_;
    WindowHandle control_window_;
    bool ole_initialised_ = false;
};

}  // namespace shell::win32
