// The default window icon, decoded from icons/icon.ico by the build.
#pragma once

#include <cstdint>

namespace generated {

extern const std::uint32_t kDefaultWindowIconWidth;
extern const std::uint32_t kDefaultWindowIconHeight;
// Straight RGBA, rows from the top: width * height * 4 bytes.
extern const std::uint8_t kDefaultWindowIconRgba[];

}  // namespace generated
