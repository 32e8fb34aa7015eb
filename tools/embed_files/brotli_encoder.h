// Compresses bytes into one Brotli stream at the highest quality. The same
// input always gives the same stream.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "shell/core/base/result.h"

namespace embed_files {

shell::Result<std::vector<std::uint8_t>> compress_brotli(std::span<const std::uint8_t> bytes);

}  // namespace embed_files
