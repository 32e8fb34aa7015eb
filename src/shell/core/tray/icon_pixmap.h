// Tray icon pixmaps: a straight-RGBA image turned into the ARGB32 layout that
// notification-area hosts expect, bytes in network order (A, R, G, B per
// pixel). Pure; callable from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "shell/core/base/result.h"
#include "shell/core/context/image.h"

namespace shell::tray {

// Hosts read the byte array in one message; larger pixmaps are refused.
inline constexpr std::size_t kMaxPixmapBytes = std::size_t{64} * 1024 * 1024;

struct ArgbPixmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> argb;
    bool operator==(const ArgbPixmap&) const = default;
};

// Fails for an empty image, a pixel buffer whose size is not width * height * 4,
// or a size the hosts cannot carry.
Result<ArgbPixmap> rgba_to_argb32_network_order(const Image& image);

}  // namespace shell::tray
