#include "shell/win32/system_handler.h"

#include <windows.h>
// After the base header it relies on.
#include <shellapi.h>

#include <cstdio>
#include <deque>

#include "shell/win32/system_error.h"
#include "shell/win32/wide_string.h"

namespace shell::win32 {

namespace {

// Main thread only, as the calls that fill it.
std::deque<std::string>& waiting_addresses() {
    static std::deque<std::string> addresses;
    return addresses;
}

void open_now(const std::string& address) {
    const HINSTANCE done =
        ShellExecuteW(nullptr, L"open", to_wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // Values above 32 say it went off.
    if (reinterpret_cast<INT_PTR>(done) <= 32) {
        std::fprintf(stderr, "cannot open %s: %s\n", address.c_str(),
                     win32_error_text(GetLastError()).c_str());
    }
}

void CALLBACK open_waiting(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    auto& addresses = waiting_addresses();
    while (!addresses.empty()) {
        const std::string address = std::move(addresses.front());
        addresses.pop_front();
        open_now(address);
    }
}

}  // namespace

void open_with_default_handler(const std::string& address) {
    if (address.empty()) return;
    auto& addresses = waiting_addresses();
    addresses.push_back(address);
    // A thread timer's callback runs from any message loop, modal ones too.
    if (addresses.size() == 1 && SetTimer(nullptr, 0, 0, &open_waiting) == 0) {
        std::fprintf(stderr, "cannot open %s: %s\n", address.c_str(),
                     win32_error_text(GetLastError()).c_str());
        addresses.clear();
    }
}

}  // namespace shell::win32
