#include "shell/win32/system_handler.h"

#include <windows.h>
// After the base header it relies on.
#include <shellapi.h>

#include <cstdio>

#include "shell/win32/system_error.h"
#include "shell/win32/wide_string.h"

namespace shell::win32 {

void open_with_default_handler(const std::string& address) {
    if (address.empty()) return;
    const HINSTANCE done =
        ShellExecuteW(nullptr, L"open", to_wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // Values above 32 say it went off.
    if (reinterpret_cast<INT_PTR>(done) <= 32) {
        std::fprintf(stderr, "cannot open %s: %s\n", address.c_str(),
                     win32_error_text(GetLastError()).c_str());
    }
}

}  // namespace shell::win32
