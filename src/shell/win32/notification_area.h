// The system's notification area as the tray icon uses it: a seam, so that a
// test can stand in for the area and see what the icon asks of it.
#pragma once

#include <windows.h>
// After the base header it relies on.
#include <shellapi.h>

#include "shell/core/window/geometry.h"

namespace shell::win32 {

class NotificationArea {
public:
    // What Shell_NotifyIconW does with `message` (NIM_ADD, NIM_DELETE...);
    // whether the area took it.
    virtual bool notify(DWORD message, NOTIFYICONDATAW& data) = 0;
    // Where the icon `id` of `window` is on the screen; empty when the area
    // cannot say.
    virtual PhysicalRect icon_rect(HWND window, UINT id) = 0;

protected:
    ~NotificationArea() = default;
};

// The one the taskbar shows.
NotificationArea& system_notification_area();

}  // namespace shell::win32
