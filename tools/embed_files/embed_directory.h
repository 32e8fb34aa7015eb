// The file embedder as a whole: compresses every file under `directory`
// and writes the table's C++ source to `output`. On failure `output` does
// not exist afterwards, so a stale table is never compiled.
#pragma once

#include <filesystem>

#include "shell/core/base/result.h"

namespace embed_files {

shell::Status embed_directory(const std::filesystem::path& directory,
                              const std::filesystem::path& output);

}  // namespace embed_files
