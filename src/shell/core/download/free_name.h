// Where a download ends up, the same on every platform: the clean name in the
// folder, or its first numbered variant that nothing holds, chosen and taken
// in one step so that no file of the user's is ever replaced, whoever else
// writes to the folder meanwhile. The platform only takes one path at a time,
// atomically and never replacing (a no-replace rename, an exclusive create).
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "shell/core/base/result.h"

namespace shell::download {

// "name (9999).ext" is the last variant tried.
inline constexpr unsigned kMaxNameNumber = 9999;

enum class PathTaken {
    Done,          // the path is this download's now
    AlreadyThere,  // something holds the name: the next one is tried
};

// Tries each name in turn with `take` until one is done; fails when `take`
// fails or every variant is held. Names are UTF-8 on every platform.
Result<std::filesystem::path> take_free_name(
    const std::filesystem::path& folder, std::string_view clean_name,
    const std::function<Result<PathTaken>(const std::filesystem::path&)>& take);

}  // namespace shell::download
