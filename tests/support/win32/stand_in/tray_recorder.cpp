#include "tray_recorder.h"

#include <shellapi.h>

#include <cstring>
#include <string>

#include "text.h"

namespace stand_in {

namespace {

using NotifyIcon = BOOL(WINAPI*)(DWORD, PNOTIFYICONDATAW);

NotifyIcon system_notify_icon = nullptr;
RecordedIcon icon;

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
        if ((data->uFlags & NIF_MESSAGE) != 0) {
            icon = {data->hWnd, data->uCallbackMessage};
        }
    }
    const BOOL done = system_notify_icon(action, data);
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

// The import address table entry through which `module` calls `function` of `library`.
void** import_slot(HMODULE module, const char* library, const char* function) {
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const auto& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) return nullptr;
    for (auto* import = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         import->Name != 0; ++import) {
        if (_stricmp(reinterpret_cast<const char*>(base + import->Name), library) != 0) continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* by_name =
                reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), function) == 0) {
                return reinterpret_cast<void**>(&slots->u1.Function);
            }
        }
    }
    return nullptr;
}

}  // namespace

const RecordedIcon& recorded_icon() { return icon; }

void record_app_id_calls() {
    // Windows exports it from both libraries; the toolchain may bind either.
    void** slot = nullptr;
    for (const char* library : {"shcore.dll", "shell32.dll"}) {
        slot = import_slot(GetModuleHandleW(nullptr), library,
                           "SetCurrentProcessExplicitAppUserModelID");
        if (slot != nullptr) break;
    }
    if (slot == nullptr) {
        log_line("app-id not recorded: the program does not import it");
        return;
    }
    DWORD protection = 0;
    if (!VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &protection)) return;
    system_set_app_id = reinterpret_cast<SetAppId>(*slot);
    *slot = reinterpret_cast<void*>(&recording_set_app_id);
    VirtualProtect(slot, sizeof(void*), protection, &protection);
}

void record_notification_icon_calls() {
    void** slot = import_slot(GetModuleHandleW(nullptr), "shell32.dll", "Shell_NotifyIconW");
    if (slot == nullptr) {
        log_line("tray calls not recorded: the program does not import Shell_NotifyIconW");
        return;
    }
    DWORD protection = 0;
    if (!VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &protection)) return;
    system_notify_icon = reinterpret_cast<NotifyIcon>(*slot);
    *slot = reinterpret_cast<void*>(&recording_notify_icon);
    VirtualProtect(slot, sizeof(void*), protection, &protection);
}

}  // namespace stand_in
