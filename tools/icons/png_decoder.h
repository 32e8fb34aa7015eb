// Decodes a PNG image held in memory to straight 8-bit RGBA, rows from the
// top, whatever its colour type, bit depth, transparency or interlacing.
// Gamma and colour-space chunks are not applied: the stored values are kept.
// Images wider or taller than kMaxPngSide are refused before any pixel
// memory is taken.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "shell/core/base/result.h"

namespace icons {

inline constexpr std::uint32_t kMaxPngSide = 1024;

struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

bool has_png_signature(std::span<const std::uint8_t> bytes);

shell::Result<RgbaImage> decode_png(std::span<const std::uint8_t> png);

}  // namespace icons
