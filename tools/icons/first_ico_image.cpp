/*
 * Chains the directory reader and the PNG decoder for the first entry alone: the directory picks
 * out the bytes, the signature test turns away other formats, and the decoded size is compared
 * with the stated one. The remaining entries still matter, since read_ico_directory refuses the
 * whole file for one bad entry.
 */
#include "icons/first_ico_image.h"

#include <string>
#include <vector>

#include "icons/ico_directory.h"

namespace icons {
namespace {

std::string size_text(std::uint32_t width, std::uint32_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// Icon files may store an image as a bitmap without its file header, which
// starts with the 40-byte header's size field.
bool looks_like_bitmap(std::span<const std::uint8_t> data) {
    return data.size() >= 4 && data[0] == 40 && data[1] == 0 && data[2] == 0 && data[3] == 0;
}

}  // namespace

shell::Result<RgbaImage> decode_first_ico_image(std::span<const std::uint8_t> file) {
    VELINOR_TRY_ASSIGN(auto entries, read_ico_directory(file));
    // front() needs at least one entry, which read_ico_directory ensures by refusing an empty
    // directory.
    const IcoEntry& first = entries.front();
    const std::span<const std::uint8_t> data = ico_image_data(file, first);
    if (!has_png_signature(data)) {
        return shell::fail(looks_like_bitmap(data) ? "first image is not a PNG but a BMP bitmap"
                                                   : "first image is not a PNG");
    }
    shell::Result<RgbaImage> image = decode_png(data);
    if (!image) return shell::fail("first image: " + image.error().text);
    // A directory byte of 0 arrives here as 256, so a 256x256 PNG matches its entry.
    if (image->width != first.width || image->height != first.height) {
        return shell::fail("first image is " + size_text(image->width, image->height) +
                           " but the icon directory says " + size_text(first.width, first.height));
    }
    return image;
}

}  // namespace icons
