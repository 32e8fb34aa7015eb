#include "icons/png_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "icon_fixtures.h"

namespace icons {
namespace {

using icons_test::Bytes;
using icons_test::make_png;
using icons_test::png_recipe;
using icons_test::PngRecipe;

constexpr std::uint8_t kGrey = 0;
constexpr std::uint8_t kRgb = 2;
constexpr std::uint8_t kPalette = 3;
constexpr std::uint8_t kGreyAlpha = 4;
constexpr std::uint8_t kRgba = 6;

struct DecodeCase {
    std::string name;
    PngRecipe png;
    Bytes expected;
};

TEST(PngDecoder, ExpandsEveryPixelFormatToStraightRgba) {
    const DecodeCase cases[] = {
        {"RGBA rows stay top-down",
         png_recipe(2, 2, 8, kRgba, 0, {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}}),
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {"RGB gains opaque alpha",
         png_recipe(2, 1, 8, kRgb, 0, {{10, 20, 30, 40, 50, 60}}),
         {10, 20, 30, 255, 40, 50, 60, 255}},
        {"grey spreads to all three channels",
         png_recipe(2, 1, 8, kGrey, 0, {{0x10, 0xf0}}),
         {0x10, 0x10, 0x10, 255, 0xf0, 0xf0, 0xf0, 255}},
        {"grey with alpha keeps the alpha",
         png_recipe(1, 1, 8, kGreyAlpha, 0, {{0x40, 0x80}}),
         {0x40, 0x40, 0x40, 0x80}},
        {"one-bit grey scales to full range",
         png_recipe(3, 1, 1, kGrey, 0, {{0b1010'0000}}),
         {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        {"palette with a transparent entry",
         png_recipe(3, 1, 2, kPalette, 0, {{0b0001'1000}}, {255, 0, 0, 0, 255, 0, 0, 0, 255},
                    {255, 0}),
         {255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 255}},
        {"grey with a transparent value",
         png_recipe(2, 1, 8, kGrey, 0, {{0x20, 0x30}}, {}, {0x00, 0x20}),
         {0x20, 0x20, 0x20, 0, 0x30, 0x30, 0x30, 255}},
        {"16-bit channels are rounded, not cut",
         png_recipe(1, 1, 16, kRgba, 0, {{0x12, 0xff, 0xab, 0xcd, 0xff, 0xff, 0x80, 0x80}}),
         {0x13, 0xab, 0xff, 0x80}},
        {"16-bit RGB gains opaque alpha",
         png_recipe(1, 1, 16, kRgb, 0, {{0x00, 0x00, 0x7f, 0x7f, 0xff, 0xff}}),
         {0x00, 0x7f, 0xff, 255}},
        // Adam7 on 2 x 2: pass 1 holds (0,0), pass 6 holds (1,0), pass 7 row 1.
        {"interlaced rows are put back in place",
         png_recipe(2, 2, 8, kRgba, 1, {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3, 4, 4, 4, 4}}),
         {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        shell::Result<RgbaImage> image = decode_png(make_png(c.png));
        ASSERT_TRUE(image) << image.error().text;
        EXPECT_EQ(image->width, c.png.width);
        EXPECT_EQ(image->height, c.png.height);
        EXPECT_EQ(image->rgba, c.expected);
    }
}

Bytes with_byte_flipped(Bytes bytes, std::size_t at) {
    bytes.at(at) ^= 0x01;
    return bytes;
}

Bytes cut_to(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

struct PngErrorCase {
    std::string name;
    Bytes png;
    std::string expected_text;
};

TEST(PngDecoder, RefusesDamagedData) {
    const PngRecipe one_pixel = png_recipe(1, 1, 8, kRgba, 0, {{1, 2, 3, 4}});
    const Bytes good = make_png(one_pixel);
    const std::size_t idat_data = 8 + 25 + 8;
    PngRecipe short_rows = one_pixel;
    short_rows.height = 3;
    PngRecipe zero_width = one_pixel;
    zero_width.width = 0;
    PngRecipe huge = one_pixel;
    huge.width = kMaxPngSide + 1;
    PngRecipe bad_depth = one_pixel;
    bad_depth.bit_depth = 3;

    const PngErrorCase cases[] = {
        {"no signature", cut_to(good, 7), "not a PNG"},
        {"signature only", cut_to(good, 8), "corrupt PNG"},
        {"cut inside the image data", cut_to(good, idat_data + 4), "corrupt PNG"},
        {"checksum of the image data broken", with_byte_flipped(good, idat_data + 2),
         "corrupt PNG"},
        {"too few rows for the height", make_png(short_rows), "corrupt PNG"},
        {"zero width", make_png(zero_width), "corrupt PNG"},
        {"bit depth that does not exist", make_png(bad_depth), "corrupt PNG"},
        {"wider than the decoder accepts", make_png(huge), "corrupt PNG"},
    };
    for (const PngErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        shell::Result<RgbaImage> image = decode_png(c.png);
        ASSERT_FALSE(image);
        EXPECT_NE(image.error().text.find(c.expected_text), std::string::npos)
            << image.error().text;
    }
}

}  // namespace
}  // namespace icons
