// Test code only: records the program's calls of Shell_NotifyIconW. When the
// library is loaded it points the program's import of that function at a
// recorder that logs each call ("tray add|modify|delete tip <tooltip>", the
// balloon as "info \"<title>\" \"<text>\" <icon kind> [large] ...") and
// passes it on to the system's. Its call of
// SetCurrentProcessExplicitAppUserModelID is recorded the same way ("app-id
// <id> windows-before <count of the process's top-level windows>").
#pragma once

#include <windows.h>

namespace stand_in {

// Where the notification area sends the icon's callbacks, as the program last added it.
struct RecordedIcon {
    HWND window = nullptr;
    UINT callback_message = 0;
};

const RecordedIcon& recorded_icon();

void record_notification_icon_calls();
// From now on the notification area refuses every call (true), or takes them again.
void refuse_notification_icon_calls(bool refuse);
void record_app_id_calls();

}  // namespace stand_in
