#include "shell/win32/alert.h"

#include <windows.h>

#include "shell/win32/wide_string.h"

namespace shell::win32 {

void show_alert(const std::string& title, const std::string& text, const std::string& detail) {
    const std::wstring body = to_wide(text + "\n\n" + detail);
    const std::wstring caption = to_wide(title);
    // Started from the desktop, so it may come to the front.
    MessageBoxW(nullptr, body.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}

}  // namespace shell::win32
