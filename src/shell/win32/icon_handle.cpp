#include "shell/win32/icon_handle.h"

#include <cstddef>
#include <cstdint>

namespace shell::win32 {

namespace {

// Top-down 32-bit rows with alpha, as the image's pixels are, but in the
// system's BGRA order; empty when the system refuses.
BitmapHandle colour_bitmap(const ImageView& image) {
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof(header);
    header.bV5Width = static_cast<LONG>(image.width);
    header.bV5Height = -static_cast<LONG>(image.height);
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;

    void* bits = nullptr;
    // RGB colours take nothing from a device context.
    BitmapHandle colour(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&header),
                                         DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!colour) return colour;
    auto* pixels = static_cast<std::uint8_t*>(bits);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        pixels[i] = image.rgba[i + 2];
        pixels[i + 1] = image.rgba[i + 1];
        pixels[i + 2] = image.rgba[i];
        pixels[i + 3] = image.rgba[i + 3];
    }
    return colour;
}

}  // namespace

IconHandle create_icon(const ImageView& image) {
    if (image.width == 0 || image.height == 0 ||
        image.rgba.size() != std::size_t{image.width} * image.height * 4) {
        return {};
    }
    const BitmapHandle colour = colour_bitmap(image);
    // The alpha channel decides; the mask only has to exist.
    const BitmapHandle mask(
        CreateBitmap(static_cast<int>(image.width), static_cast<int>(image.height), 1, 1, nullptr));
    if (!colour || !mask) return {};
    // The icon takes copies of both bitmaps.
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour.get();
    info.hbmMask = mask.get();
    return IconHandle(CreateIconIndirect(&info));
}

}  // namespace shell::win32
