#include "shell/core/tray/icon_pixmap.h"

#include <limits>
#include <string>

namespace shell::tray {

namespace {

constexpr std::size_t kBytesPerPixel = 4;
constexpr std::uint32_t kMaxSide = std::numeric_limits<std::int32_t>::max();

}  // namespace

Result<ArgbPixmap> rgba_to_argb32_network_order(const Image& image) {
    if (image.width == 0 || image.height == 0) {
        return fail("icon image is empty");
    }
    if (image.width > kMaxSide || image.height > kMaxSide ||
        std::size_t{image.width} > kMaxPixmapBytes / kBytesPerPixel / image.height) {
        return fail("icon image of " + std::to_string(image.width) + "x" +
                    std::to_string(image.height) + " pixels is too large");
    }
    const std::size_t byte_count = std::size_t{image.width} * image.height * kBytesPerPixel;
    if (image.rgba.size() != byte_count) {
        return fail("icon image holds " + std::to_string(image.rgba.size()) + " bytes, expected " +
                    std::to_string(byte_count));
    }

    ArgbPixmap pixmap{static_cast<std::int32_t>(image.width),
                      static_cast<std::int32_t>(image.height),
                      std::vector<std::uint8_t>(byte_count)};
    for (std::size_t i = 0; i < byte_count; i += kBytesPerPixel) {
        pixmap.argb[i] = image.rgba[i + 3];
        pixmap.argb[i + 1] = image.rgba[i];
        pixmap.argb[i + 2] = image.rgba[i + 1];
        pixmap.argb[i + 3] = image.rgba[i + 2];
    }
    return pixmap;
}

}  // namespace shell::tray
