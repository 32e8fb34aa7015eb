#include "icons/ico_directory.h"

#include <gtest/gtest.h>

#include <string>

#include "icon_fixtures.h"
#include "icons/png_decoder.h"

namespace icons {
namespace {

using icons_test::Bytes;

const std::filesystem::path kIconsFolder = VELINOR_ICONS_DIR;

TEST(IcoDirectory, ApplicationIconListsSixPngImagesInItsOrder) {
    const Bytes file = icons_test::read_file(kIconsFolder / "icon.ico");
    shell::Result<std::vector<IcoEntry>> entries = read_ico_directory(file);
    ASSERT_TRUE(entries) << entries.error().text;
    const std::uint32_t expected_sides[] = {32, 16, 24, 48, 64, 256};
    ASSERT_EQ(entries->size(), std::size(expected_sides));
    for (std::size_t i = 0; i < entries->size(); ++i) {
        SCOPED_TRACE("image " + std::to_string(i + 1));
        const IcoEntry& entry = (*entries)[i];
        const std::uint32_t side = expected_sides[i];
        EXPECT_EQ(entry.width, side);
        EXPECT_EQ(entry.height, side);
        EXPECT_EQ(entry.width_byte, side == 256 ? 0 : side);
        EXPECT_EQ(entry.height_byte, side == 256 ? 0 : side);
        EXPECT_EQ(entry.planes, 1);
        EXPECT_EQ(entry.bit_count, 32);

        // IHDR: 8-bit RGBA, not interlaced, of the listed size.
        const std::span<const std::uint8_t> data = ico_image_data(file, entry);
        ASSERT_TRUE(has_png_signature(data));
        ASSERT_GT(data.size(), 29u);
        EXPECT_EQ(data[24], 8) << "bit depth";
        EXPECT_EQ(data[25], 6) << "colour type";
        EXPECT_EQ(data[28], 0) << "interlace method";
        shell::Result<RgbaImage> image = decode_png(data);
        ASSERT_TRUE(image) << image.error().text;
        EXPECT_EQ(image->width, side);
        EXPECT_EQ(image->height, side);
    }
}

Bytes with_u32_at(Bytes bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> 8 * i);
    return bytes;
}

Bytes with_byte_at(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes.at(at) = value;
    return bytes;
}

struct DirectoryErrorCase {
    std::string name;
    Bytes file;
    std::string expected_text;
};

TEST(IcoDirectory, RefusesMalformedDirectories) {
    // Two 4-byte images; the entries' size and offset fields are at 14/18 and 30/34.
    const Bytes good = icons_test::make_ico({{1, 1, {1, 2, 3, 4}}, {2, 2, {5, 6, 7, 8}}});
    ASSERT_TRUE(read_ico_directory(good));
    Bytes cut_directory = good;
    cut_directory.resize(6 + 16 + 8);

    const DirectoryErrorCase cases[] = {
        {"empty file", {}, "too short"},
        {"truncated header", {0, 0, 1, 0}, "too short"},
        {"reserved field set", with_byte_at(good, 0, 1), "reserved"},
        {"cursor type", with_byte_at(good, 2, 2), "image type is 2"},
        {"bitmap type 0", with_byte_at(good, 2, 0), "image type is 0"},
        {"no images", {0, 0, 1, 0, 0, 0}, "no images"},
        {"directory cut off", cut_directory, "cut off"},
        {"empty image", with_u32_at(good, 30, 0), "image 2 is empty"},
        {"image runs past the end", with_u32_at(good, 30, 5), "image 2 (5 bytes at offset 42)"},
        {"image starts past the end", with_u32_at(good, 34, 1000), "lies outside the file"},
        {"image inside the directory", with_u32_at(good, 18, 6), "image 1 starts inside"},
        {"offset and size overflow 32 bits",
         with_u32_at(with_u32_at(good, 14, 0x20), 18, 0xffff'fff0), "lies outside the file"},
    };
    for (const DirectoryErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        shell::Result<std::vector<IcoEntry>> entries = read_ico_directory(c.file);
        ASSERT_FALSE(entries);
        EXPECT_NE(entries.error().text.find(c.expected_text), std::string::npos)
            << entries.error().text;
    }
}

}  // namespace
}  // namespace icons
