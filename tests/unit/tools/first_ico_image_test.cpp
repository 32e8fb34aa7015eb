#include "icons/first_ico_image.h"

#include <gtest/gtest.h>

#include <string>

#include "icon_fixtures.h"

namespace icons {
namespace {

using icons_test::Bytes;
using icons_test::IcoImage;
using icons_test::make_ico;
using icons_test::rgba_png;

const std::filesystem::path kIconsDir = VELINOR_ICONS_DIR;

TEST(FirstIcoImage, ApplicationIconGivesThe32PixelArtwork) {
    shell::Result<RgbaImage> icon =
        decode_first_ico_image(icons_test::read_file(kIconsDir / "icon.ico"));
    ASSERT_TRUE(icon) << icon.error().text;
    EXPECT_EQ(icon->width, 32u);
    EXPECT_EQ(icon->height, 32u);
    EXPECT_EQ(icon->rgba.size(), 4096u);

    shell::Result<RgbaImage> png = decode_png(icons_test::read_file(kIconsDir / "32x32.png"));
    ASSERT_TRUE(png) << png.error().text;
    EXPECT_EQ(icon->rgba, png->rgba);
    // Straight alpha: a transparent corner and an opaque centre, not all-zero data.
    EXPECT_EQ(icon->rgba[3], 0);
    EXPECT_EQ(icon->rgba[(16 * 32 + 16) * 4 + 3], 255);
}

TEST(FirstIcoImage, DecodesOnlyTheFirstImage) {
    const Bytes first_pixels = {255, 0, 0, 255, 0, 0, 255, 128};
    const Bytes other_pixels = {0, 255, 0, 255};
    const Bytes file =
        make_ico({{2, 1, rgba_png(2, 1, first_pixels)}, {1, 1, rgba_png(1, 1, other_pixels)}});
    shell::Result<RgbaImage> image = decode_first_ico_image(file);
    ASSERT_TRUE(image) << image.error().text;
    EXPECT_EQ(image->width, 2u);
    EXPECT_EQ(image->height, 1u);
    EXPECT_EQ(image->rgba, first_pixels);
}

TEST(FirstIcoImage, ReadsAZeroSideInTheDirectoryAs256) {
    const Bytes pixels(256 * 256 * 4, 0x7f);
    shell::Result<RgbaImage> image =
        decode_first_ico_image(make_ico({{0, 0, rgba_png(256, 256, pixels)}}));
    ASSERT_TRUE(image) << image.error().text;
    EXPECT_EQ(image->width, 256u);
    EXPECT_EQ(image->rgba, pixels);
}

// The start of a 32 x 32 BITMAPINFOHEADER: size 40, width 32, height 64.
Bytes bitmap_image() {
    Bytes bmp = {40, 0, 0, 0, 32, 0, 0, 0, 64, 0, 0, 0, 1, 0, 32, 0};
    bmp.resize(40 + 32 * 32 * 4 + 32 * 4);
    return bmp;
}

struct ErrorCase {
    std::string name;
    Bytes file;
    std::string expected_text;
};

TEST(FirstIcoImage, RefusesMalformedIcons) {
    const Bytes pixel = {1, 2, 3, 4};
    const Bytes png = rgba_png(1, 1, pixel);
    Bytes broken_png = png;
    broken_png[8 + 25 + 8 + 2] ^= 0x01;
    Bytes truncated_entry = make_ico({{1, 1, png}});
    truncated_entry.pop_back();

    const ErrorCase cases[] = {
        {"truncated header", {0, 0, 1}, "too short"},
        {"wrong type", {0, 0, 2, 0, 1, 0}, "image type is 2"},
        {"zero count", {0, 0, 1, 0, 0, 0}, "no images"},
        {"entry outside the file", truncated_entry, "lies outside the file"},
        {"first entry a bitmap", make_ico({{32, 32, bitmap_image()}, {1, 1, png}}),
         "first image is not a PNG but a BMP bitmap"},
        {"first entry neither PNG nor bitmap",
         make_ico({{1, 1, {'G', 'I', 'F', '8'}}, {1, 1, png}}), "first image is not a PNG"},
        {"corrupt PNG data", make_ico({{1, 1, broken_png}}), "first image: corrupt PNG"},
        {"size differs from the directory", make_ico({{16, 16, png}}),
         "first image is 1x1 but the icon directory says 16x16"},
        {"256 entry holding a smaller PNG", make_ico({{0, 0, png}}),
         "the icon directory says 256x256"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        shell::Result<RgbaImage> image = decode_first_ico_image(c.file);
        ASSERT_FALSE(image);
        EXPECT_NE(image.error().text.find(c.expected_text), std::string::npos)
            << image.error().text;
    }
}

}  // namespace
}  // namespace icons
