#include "tray_recorder.h"

#include <shellapi.h>

#include <string>

#include "import_slot.h"
#include "text.h"

namespace stand_in {

namespace {

using NotifyIcon = BOOL(WINAPI*)(DWORD, PNOTIFYICONDATAW);

NotifyIcon system_notify_icon = nullptr;
RecordedIcon icon;
bool refusing = false;

const char* action_name(DWORD action) {
    switch (action) {
        case NIM_ADD:
            return "add";
        case NIM_MODIFY:
            return "modify";
        case NIM_DELETE:
            return "delete";
        case NIM_SETVERSION:
            return "set-version";
        default:
            return "other";
    }
}

BOOL WINAPI recording_notify_icon(DWORD action, PNOTIFYICONDATAW data) {
    std::string line = std::string("tray ") + action_name(action);
    if (action == NIM_ADD || action == NIM_MODIFY) {
        if ((data->uFlags & NIF_TIP) != 0) line += " tip " + utf8(data->szTip);
        line += (data->uFlags & NIF_ICON) != 0 && data->hIcon != nullptr ? " image" : " no-image";
        // The balloon: "title" "text", its icon flags and whether it carries an icon of its own.
        if ((data->uFlags & NIF_INFO) != 0) {
            const DWORD kind = data->dwInfoFlags & NIIF_ICON_MASK;
            line += " info \"" + utf8(data->szInfoTitle) + "\" \"" + utf8(data->szInfo) + "\"" +
                    (kind == NIIF_USER   ? " user"
                     : kind == NIIF_NONE ? " none"
                                         : " system") +
                    ((data->dwInfoFlags & NIIF_LARGE_ICON) != 0 ? " large" : "") +
                    (data->hBalloonIcon != nullptr ? " balloon-image" : " no-balloon-image");
        }
        if ((data->uFlags & NIF_MESSAGE) != 0) {
            icon = {data->hWnd, data->uCallbackMessage};
        }
    }
    const BOOL done = !refusing && system_notify_icon(action, data);
    log_line(line + (done ? " taken" : " refused"));
    return done;
}

using SetAppId = HRESULT(WINAPI*)(PCWSTR);

SetAppId system_set_app_id = nullptr;

BOOL CALLBACK count_own_window(HWND window, LPARAM count) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId()) ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// The ID only counts for windows made after it is set, so the count of the
// process's windows at that moment goes with it.
HRESULT WINAPI recording_set_app_id(PCWSTR id) {
    int windows = 0;
    EnumWindows(&count_own_window, reinterpret_cast<LPARAM>(&windows));
    const HRESULT result = system_set_app_id(id);
    log_line("app-id " + utf8(id) + " windows-before " + std::to_string(windows) +
             (SUCCEEDED(result) ? " taken" : " refused"));
    return result;
}

}  // namespace

const RecordedIcon& recorded_icon() { return icon; }

void refuse_notification_icon_calls(bool refuse) { refusing = refuse; }

void record_app_id_calls() {
    // Windows exports it from both libraries; the toolchain may bind either.
    system_set_app_id = reinterpret_cast<SetAppId>(
        redirect_import({"shcore.dll", "shell32.dll"}, "SetCurrentProcessExplicitAppUserModelID",
                        reinterpret_cast<void*>(&recording_set_app_id)));
    if (system_set_app_id == nullptr)
        log_line("app-id not recorded: the program does not import it");
}

void record_notification_icon_calls() {
    system_notify_icon = reinterpret_cast<NotifyIcon>(redirect_import(
        {"shell32.dll"}, "Shell_NotifyIconW", reinterpret_cast<void*>(&recording_notify_icon)));
    if (system_notify_icon == nullptr) {
        log_line("tray calls not recorded: the program does not import Shell_NotifyIconW");
    }
}

}  // namespace stand_in
