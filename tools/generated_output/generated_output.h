// Output of the build-time generators. A generated file is written beside
// its target and renamed over it, so no reader sees half a file; when the
// generator failed, or writing fails, an output left by an earlier run is
// removed, so that a stale file is never compiled in its place.
#pragma once

#include <filesystem>
#include <string>

#include "shell/core/base/result.h"

namespace generated_output {

shell::Status replace_generated_file(const std::filesystem::path& path,
                                     const shell::Result<std::string>& text);

}  // namespace generated_output
