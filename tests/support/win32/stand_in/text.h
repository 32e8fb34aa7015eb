// Test code only: the stand-in's text conversions and its log, one line per
// observation on standard error, each line starting with "stand-in: ".
#pragma once

#include <windows.h>

#include <string>

namespace stand_in {

std::string utf8(const std::wstring& text);
std::wstring wide(const std::string& text);
// A copy the caller frees with CoTaskMemFree, as the runtime hands out strings.
LPWSTR task_string(const std::wstring& text);
// Copies what the program handed in, which may be null.
std::wstring copy_of(LPCWSTR text);

void log_line(const std::string& line);

}  // namespace stand_in
