// The icon decoder as a whole: decodes the first image of the icon file at
// `input` and writes the default window icon's C++ source to `output`. The
// input path, as given, names the icon in the generated file and in error
// texts. On failure `output` does not exist afterwards, so a stale icon is
// never compiled.
#pragma once

#include <filesystem>

#include "shell/core/base/result.h"

namespace icons {

shell::Status ico_to_rgba(const std::filesystem::path& input, const std::filesystem::path& output);

}  // namespace icons
