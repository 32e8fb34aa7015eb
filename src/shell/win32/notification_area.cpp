#include "shell/win32/notification_area.h"

namespace shell::win32 {

namespace {

class SystemNotificationArea final : public NotificationArea {
public:
    bool notify(DWORD message, NOTIFYICONDATAW& data) override {
        return Shell_NotifyIconW(message, &data) != FALSE;
    }

    PhysicalRect icon_rect(HWND window, UINT id) override {
        NOTIFYICONIDENTIFIER identifier{};
        identifier.cbSize = sizeof(identifier);
        identifier.hWnd = window;
        identifier.uID = id;
        RECT rect{};
        if (FAILED(Shell_NotifyIconGetRect(&identifier, &rect))) return {};
        return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    }
};

}  // namespace

NotificationArea& system_notification_area() {
    static SystemNotificationArea area;
    return area;
}

}  // namespace shell::win32
