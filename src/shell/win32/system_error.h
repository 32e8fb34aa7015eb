// The one place the Windows backend turns a system error code or an HRESULT
// into text.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "shell/core/base/result.h"

namespace shell::win32 {

// The system's description, as UTF-8 without the trailing line break.
std::string win32_error_text(DWORD code);
std::string hresult_text(HRESULT result);

// "<what>: <description>"; the calling thread's last error by default.
Error win32_error(std::string_view what, DWORD code = GetLastError());
Error hresult_error(std::string_view what, HRESULT result);

}  // namespace shell::win32
