// The resource generator as a whole: reads the configuration and the icon
// file and writes the resource script and its files into `output_dir`.
// The input paths, as given, name the inputs in the script and in error
// texts. On failure the script does not exist afterwards, so a stale one is
// never compiled.
#pragma once

#include <filesystem>

#include "shell/core/base/result.h"

namespace win_resources {

shell::Status write_resource_files(const std::filesystem::path& config,
                                   const std::filesystem::path& ico,
                                   const std::filesystem::path& output_dir);

}  // namespace win_resources
