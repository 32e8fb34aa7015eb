#include "shell/win32/system_error.h"

#include <cstdio>

#include "shell/win32/wide_string.h"

namespace shell::win32 {

namespace {

std::string system_text(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0) return {};
    std::wstring text(buffer, length);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    return to_utf8(text);
}

}  // namespace

std::string win32_error_text(DWORD code) {
    std::string text = system_text(code);
    return text.empty() ? "error " + std::to_string(code) : text;
}

std::string hresult_text(HRESULT result) {
    std::string text = system_text(static_cast<DWORD>(result));
    if (!text.empty()) return text;
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(result));
    return std::string("HRESULT ") + hex;
}

Error win32_error(std::string_view what, DWORD code) {
    return Error{std::string(what) + ": " + win32_error_text(code)};
}

Error hresult_error(std::string_view what, HRESULT result) {
    return Error{std::string(what) + ": " + hresult_text(result)};
}

}  // namespace shell::win32
