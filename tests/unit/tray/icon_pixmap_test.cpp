#include "shell/core/tray/icon_pixmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace shell::tray {
namespace {

TEST(IconPixmapTest, ReordersEachPixelToAlphaRedGreenBlueKeepingRowsAndSize) {
    const Image image{{0x01, 0x02, 0x03, 0x04, 0x10, 0x20, 0x30, 0xFF,  //
                       0xA0, 0xB0, 0xC0, 0x00, 0xFE, 0xFD, 0xFC, 0x80},
                      2,
                      2};

    const Result<ArgbPixmap> pixmap = rgba_to_argb32_network_order(image);

    ASSERT_TRUE(pixmap) << pixmap.error().text;
    EXPECT_EQ(pixmap->width, 2);
    EXPECT_EQ(pixmap->height, 2);
    EXPECT_EQ(pixmap->argb,
              (std::vector<std::uint8_t>{0x04, 0x01, 0x02, 0x03, 0xFF, 0x10, 0x20, 0x30, 0x00, 0xA0,
                                         0xB0, 0xC0, 0x80, 0xFE, 0xFD, 0xFC}));
}

TEST(IconPixmapTest, ConvertsAFullSizeIconWithoutTouchingColourValues) {
    Image image{std::vector<std::uint8_t>(32 * 32 * 4), 32, 32};
    for (std::size_t i = 0; i < image.rgba.size(); ++i) {
        image.rgba[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    }

    const Result<ArgbPixmap> pixmap = rgba_to_argb32_network_order(image);

    ASSERT_TRUE(pixmap) << pixmap.error().text;
    ASSERT_EQ(pixmap->argb.size(), image.rgba.size());
    for (std::size_t p = 0; p < image.rgba.size(); p += 4) {
        SCOPED_TRACE("pixel byte offset " + std::to_string(p));
        EXPECT_EQ(pixmap->argb[p], image.rgba[p + 3]);
        EXPECT_EQ(pixmap->argb[p + 1], image.rgba[p]);
        EXPECT_EQ(pixmap->argb[p + 2], image.rgba[p + 1]);
        EXPECT_EQ(pixmap->argb[p + 3], image.rgba[p + 2]);
    }
}

TEST(IconPixmapTest, RefusesImagesThatCannotBecomeAnIcon) {
    constexpr std::uint32_t kHuge = std::uint32_t{std::numeric_limits<std::int32_t>::max()} + 1;
    const struct {
        const char* name;
        Image image;
    } cases[] = {
        {"no pixels at all", Image{{}, 0, 0}},
        {"zero width", Image{std::vector<std::uint8_t>(16), 0, 4}},
        {"zero height", Image{std::vector<std::uint8_t>(16), 4, 0}},
        {"buffer one byte short", Image{std::vector<std::uint8_t>(32 * 32 * 4 - 1), 32, 32}},
        {"buffer one pixel long", Image{std::vector<std::uint8_t>(32 * 32 * 4 + 4), 32, 32}},
        {"rgb without alpha", Image{std::vector<std::uint8_t>(32 * 32 * 3), 32, 32}},
        {"side beyond a signed 32-bit size", Image{{}, kHuge, 1}},
        {"width times height overflowing", Image{{}, 0xFFFFFFFFu, 0xFFFFFFFFu}},
        {"more bytes than hosts accept", Image{{}, 4097, 4096}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<ArgbPixmap> pixmap = rgba_to_argb32_network_order(c.image);
        ASSERT_FALSE(pixmap);
        EXPECT_NE(pixmap.error().text.find("icon image"), std::string::npos);
    }
}

TEST(IconPixmapTest, AcceptsTheLargestPixmapHostsCarry) {
    const Image image{std::vector<std::uint8_t>(kMaxPixmapBytes), 4096, 4096};

    const Result<ArgbPixmap> pixmap = rgba_to_argb32_network_order(image);

    ASSERT_TRUE(pixmap) << pixmap.error().text;
    EXPECT_EQ(pixmap->argb.size(), kMaxPixmapBytes);
}

}  // namespace
}  // namespace shell::tray
