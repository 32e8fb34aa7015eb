// A notification-area icon owned by a hidden top-level window of its own,
// which receives its pointer messages and, after the taskbar restarts, puts
// the icon back. Dropping it takes the icon out. Main thread only.
#pragma once

#include <windows.h>

#include <memory>

#include "shell/core/app/platform.h"

namespace shell::win32 {

class NotificationIcon final : public NativeTrayIcon {
public:
    static Result<std::unique_ptr<NotificationIcon>> create(const NativeTrayIconSettings& settings,
                                                            TrayIconEventSink& icon_sink,
                                                            MenuEventSink& menu_sink);
    ~NotificationIcon() override;
    NotificationIcon(const NotificationIcon&) = delete;
    NotificationIcon& operator=(const NotificationIcon&) = delete;

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

private:
    NotificationIcon(const NativeTrayIconSettings& settings, TrayIconEventSink& icon_sink,
                     MenuEventSink& menu_sink);

    bool add();
    void remove();
    void pointer_message(UINT message);
    void open_menu(POINT at);
    LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);

    NativeTrayIconSettings settings_;
    TrayIconEventSink& icon_sink_;
    MenuEventSink& menu_sink_;
    HWND window_ = nullptr;
    HICON icon_ = nullptr;
    HMENU menu_ = nullptr;
    UINT taskbar_created_ = 0;
};

}  // namespace shell::win32
