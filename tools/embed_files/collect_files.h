// Reads every file under a directory, recursively, with its table key: the
// path relative to the directory, "/" as separator, and a leading "/".
// Files come sorted by key. Anything that is neither a directory nor a
// readable regular file is an error.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/core/base/result.h"

namespace embed_files {

struct SourceFile {
    std::string key;
    std::vector<std::uint8_t> bytes;
};

shell::Result<std::vector<SourceFile>> collect_files(const std::filesystem::path& directory);

}  // namespace embed_files
