// Decodes the first image of an icon (.ico) file to straight RGBA. The
// image must be stored as PNG and have the size its directory entry states;
// anything else is an error whose text names the fault.
#pragma once

#include <cstdint>
#include <span>

#include "icons/png_decoder.h"
#include "shell/core/base/result.h"

namespace icons {

shell::Result<RgbaImage> decode_first_ico_image(std::span<const std::uint8_t> file);

}  // namespace icons
