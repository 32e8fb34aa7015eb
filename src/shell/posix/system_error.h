// The one place a POSIX backend turns an errno value into text.
#pragma once

#include <string>
#include <string_view>

#include "shell/core/base/result.h"

namespace shell {

// The system's description of the error number.
std::string errno_text(int code);
// "<what>: <description>".
Error errno_error(std::string_view what, int code);

}  // namespace shell
