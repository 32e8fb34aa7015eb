#include "icon_fixtures.h"

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <utility>

namespace icons_test {
namespace {

void put_u32_be(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void put_u16_le(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put_u32_le(Bytes& out, std::uint32_t value) {
    put_u16_le(out, static_cast<std::uint16_t>(value));
    put_u16_le(out, static_cast<std::uint16_t>(value >> 16));
}

Bytes deflate(const Bytes& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    out.resize(size);
    return out;
}

}  // namespace

Bytes png_chunk(const std::string& type, std::span<const std::uint8_t> data) {
    Bytes out;
    put_u32_be(out, static_cast<std::uint32_t>(data.size()));
    Bytes body(type.begin(), type.end());
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put_u32_be(out,
               static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
    return out;
}

Bytes make_png(const PngRecipe& recipe) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    put_u32_be(header, recipe.width);
    put_u32_be(header, recipe.height);
    header.insert(header.end(), {recipe.bit_depth, recipe.colour_type, 0, 0, recipe.interlace});
    Bytes raw;
    for (const Bytes& line : recipe.scanlines) {
        raw.push_back(0);
        raw.insert(raw.end(), line.begin(), line.end());
    }
    for (const Bytes& chunk :
         {png_chunk("IHDR", header),
          recipe.palette.empty() ? Bytes{} : png_chunk("PLTE", recipe.palette),
          recipe.transparency.empty() ? Bytes{} : png_chunk("tRNS", recipe.transparency),
          png_chunk("IDAT", deflate(raw)), png_chunk("IEND", {})}) {
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

PngRecipe png_recipe(std::uint32_t width, std::uint32_t height, std::uint8_t bit_depth,
                     std::uint8_t colour_type, std::uint8_t interlace, std::vector<Bytes> scanlines,
                     Bytes palette, Bytes transparency) {
    return PngRecipe{width,
                     height,
                     bit_depth,
                     colour_type,
                     interlace,
                     std::move(scanlines),
                     std::move(palette),
                     std::move(transparency)};
}

Bytes rgba_png(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba) {
    std::vector<Bytes> rows;
    const std::size_t stride = std::size_t{width} * 4;
    for (std::size_t row = 0; row < height; ++row) {
        const auto line = rgba.subspan(row * stride, stride);
        rows.emplace_back(line.begin(), line.end());
    }
    return make_png(png_recipe(width, height, 8, 6, 0, std::move(rows)));
}

Bytes make_ico(const std::vector<IcoImage>& images) {
    Bytes out;
    put_u16_le(out, 0);
    put_u16_le(out, 1);
    put_u16_le(out, static_cast<std::uint16_t>(images.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const IcoImage& image : images) {
        out.insert(out.end(), {image.width_byte, image.height_byte, 0, 0});
        put_u16_le(out, 1);
        put_u16_le(out, 32);
        put_u32_le(out, static_cast<std::uint32_t>(image.data.size()));
        put_u32_le(out, offset);
        offset += static_cast<std::uint32_t>(image.data.size());
    }
    for (const IcoImage& image : images)
        out.insert(out.end(), image.data.begin(), image.data.end());
    return out;
}

Bytes read_file(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

}  // namespace icons_test
