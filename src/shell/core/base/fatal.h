// Fatal reports: the program cannot go on. The report goes to standard error
// and the process ends at once with status 101.
#pragma once

#include <string_view>

namespace shell {

inline constexpr int kFatalExitStatus = 101;

// Writes "message: detail" and ends the process.
[[noreturn]] void fatal(std::string_view message, std::string_view detail);

// Writes the line as it stands and ends the process.
[[noreturn]] void fatal_line(std::string_view line);

}  // namespace shell
