/*
 * Converts text between UTF-16 and UTF-8, copies strings into COM task memory and writes each log
 * line to standard error, flushed at once.
 */
#include "text.h"

#include <objbase.h>

#include <cstdio>
#include <cwchar>

namespace stand_in {

std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    // The first call only measures. The explicit length leaves the terminator out of the count, so
    // the result holds just the text: L"é" is one unit and gives 2 bytes.
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length,
                        nullptr, nullptr);
    return out;
}

std::wstring wide(const std::string& text) {
    if (text.empty()) return {};
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length);
    return out;
}

LPWSTR task_string(const std::wstring& text) {
    // One unit more than size() leaves room for the terminator, so L"ab" takes 6 bytes.
    auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    if (copy != nullptr) std::wmemcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

std::wstring copy_of(LPCWSTR text) { return text != nullptr ? std::wstring(text) : std::wstring(); }

void log_line(const std::string& line) {
    std::fprintf(stderr, "stand-in: %s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace stand_in
