// The Win32 platform: top-level windows hosting a web view, the message loop
// driven through a hidden top-level window of its own. Main thread only.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "shell/core/app/platform.h"
#include "shell/win32/instance_mutex.h"
#include "shell/win32/web_engine.h"
#include "shell/win32/web_view_loader.h"

namespace shell::win32 {

class Win32Platform final : public Platform {
public:
    static Result<std::unique_ptr<Win32Platform>> create(PlatformStartup startup);
    ~Win32Platform() override;
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;

    void report_session_events(SessionEventSink& sink) override;
    Result<InstanceClaim> claim_instance() override;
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

private:
    Win32Platform(PlatformStartup startup, std::unique_ptr<WebViewLoader> loader);

    static LRESULT CALLBACK control_procedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam);
    LRESULT handle_control_message(UINT message, WPARAM wparam, LPARAM lparam);

    PlatformStartup startup_;
    std::wstring identifier_;
    std::unique_ptr<WebViewLoader> loader_;
    InstanceMutex instance_;
    UINT second_start_message_ = 0;
    SessionEventSink* session_sink_ = nullptr;
    bool claimed_ = false;
    std::unique_ptr<WebEngine> web_engine_;
    HWND control_window_ = nullptr;
    bool ole_initialised_ = false;
};

}  // namespace shell::win32
