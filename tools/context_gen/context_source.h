// Turns the application configuration (JSON text) into the C++ source of
// the generated context builder. Pure: no files, no clock, so the output is
// the same for the same input.
#pragma once

#include <string>
#include <string_view>

#include "shell/core/base/result.h"

namespace context_gen {

shell::Result<std::string> generate_context_source(std::string_view config_json,
                                                   std::string_view config_name);

}  // namespace context_gen
