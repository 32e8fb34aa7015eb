// The command line every generator shares: `<program> <input> <output.cpp>`.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "shell/core/base/result.h"

namespace generated_output {

using Generate = std::function<shell::Status(const std::filesystem::path& input,
                                             const std::filesystem::path& output)>;

// Runs `generate` on the two arguments and returns the exit status: 2 with
// a usage line, naming the input as `input_name`, for any other call; 1
// with one line naming `program` and the fault when `generate` fails.
int run_generator(int argc, char** argv, std::string_view program, std::string_view input_name,
                  const Generate& generate);

}  // namespace generated_output
