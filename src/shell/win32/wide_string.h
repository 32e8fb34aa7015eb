// Conversions between the core's UTF-8 and the system's UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace shell::win32 {

std::wstring to_wide(std::string_view text);
std::string to_utf8(std::wstring_view text);

}  // namespace shell::win32
