/*
 * Converts text between UTF-8 and UTF-16 and words system error codes in UTF-8. Each conversion
 * calls the system twice, first to measure and then to fill a string of exactly that length.
 */
#include "shell/win32/wide_string.h"

#include <windows.h>

namespace shell::win32 {

std::wstring to_wide(std::string_view text) {
    // The system call treats a length of zero as an error, so empty text never reaches it.
    if (text.empty()) return {};
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    return wide;
}

std::string to_utf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                        length, nullptr, nullptr);
    return narrow;
}

std::string system_error_text(unsigned long code) {
    wchar_t* buffer = nullptr;
    // The system allocates the buffer and stores its address in `buffer`; LocalFree must release
    // it after the copy.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // A code without a message still gives text: 12345 becomes "error 12345".
    if (length == 0) return "error " + std::to_string(code);
    std::wstring text(buffer, length);
    LocalFree(buffer);
    // System messages usually end in a line break, which would split a longer error line.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    return to_utf8(text);
}

}  // namespace shell::win32
