// Puts a finished download in place under the first free numbered name,
// never replacing a file that is there already, however it got there.
#pragma once

#include <filesystem>
#include <string>

#include "shell/core/base/result.h"

namespace shell::gtk {

// Moves from into folder as clean_name, or its first free numbered variant;
// gives the path it ended up at.
Result<std::filesystem::path> place_without_replacing(const std::filesystem::path& from,
                                                      const std::filesystem::path& folder,
                                                      const std::string& clean_name);

}  // namespace shell::gtk
