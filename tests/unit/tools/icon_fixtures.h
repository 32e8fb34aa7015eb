// Builders of small PNG and icon files for the icon decoder's tests, so that
// every odd input the tests need is spelt out where it is used.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace icons_test {

using Bytes = std::vector<std::uint8_t>;

// One PNG chunk with its length and checksum.
Bytes png_chunk(const std::string& type, std::span<const std::uint8_t> data);

struct PngRecipe {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bit_depth = 8;
    std::uint8_t colour_type = 6;
    std::uint8_t interlace = 0;
    // Unfiltered scanlines in file order (pass by pass when interlaced); each
    // gets filter byte 0 in front.
    std::vector<Bytes> scanlines;
    Bytes palette;
    Bytes transparency;
};

Bytes make_png(const PngRecipe& recipe);

PngRecipe png_recipe(std::uint32_t width, std::uint32_t height, std::uint8_t bit_depth,
                     std::uint8_t colour_type, std::uint8_t interlace, std::vector<Bytes> scanlines,
                     Bytes palette = {}, Bytes transparency = {});

// An 8-bit RGBA PNG of the given pixels, rows from the top.
Bytes rgba_png(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba);

struct IcoImage {
    std::uint8_t width_byte = 0;
    std::uint8_t height_byte = 0;
    Bytes data;
};

// An icon file listing `images` in order, data placed after the directory.
Bytes make_ico(const std::vector<IcoImage>& images);

Bytes read_file(const std::filesystem::path& path);

}  // namespace icons_test
