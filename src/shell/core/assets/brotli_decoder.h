// Decompression of one complete Brotli stream held in memory. A stream that
// is damaged, truncated or followed by extra bytes is an error.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "shell/core/base/result.h"

namespace shell {

Result<std::vector<std::uint8_t>> decompress_brotli(std::span<const std::uint8_t> stream);

}  // namespace shell
