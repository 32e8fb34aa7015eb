// Images as the shell passes them around: straight RGBA, rows from the top.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace shell {

// Pixels held in constant data that outlives every user (compiled-in images).
struct ImageView {
    std::span<const std::uint8_t> rgba;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Pixels owned by the holder, e.g. a copy handed to a tray icon.
struct Image {
    std::vector<std::uint8_t> rgba;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    static Image copy_of(const ImageView& view) {
        return Image{{view.rgba.begin(), view.rgba.end()}, view.width, view.height};
    }
    bool operator==(const Image&) const = default;
};

}  // namespace shell
