#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "icon_fixtures.h"
#include "icon_theme/theme_images.h"
#include "icon_theme/write_icon_theme.h"

namespace icon_theme {
namespace {

namespace fs = std::filesystem;
using icons_test::Bytes;

Bytes square_png(std::uint32_t side) {
    return icons_test::rgba_png(side, side, Bytes(std::size_t{side} * side * 4, 0x7f));
}

TEST(ThemeImages, TakeTheSizeFromAPngNameOrFromEachIconImage) {
    const Bytes png16 = square_png(16);
    const Bytes png256 = square_png(256);
    const struct {
        std::string file;
        Bytes bytes;
        std::vector<ThemeImage> expected;
    } cases[] = {
        {"icons/48x48.png", square_png(48), {{"48x48", square_png(48)}}},
        {"icons/128x128@2x.png", png256, {{"128x128@2", png256}}},
        {"32x32@1x.PNG", square_png(32), {{"32x32", square_png(32)}}},
        {"icon.ico",
         icons_test::make_ico({{16, 16, png16}, {0, 0, png256}}),
         {{"16x16", png16}, {"256x256", png256}}},
        {"icon.icns", Bytes{'i', 'c', 'n', 's'}, {}},
    };
    for (const auto& c : cases) {
        const auto images = theme_images_of(c.file, c.bytes);
        ASSERT_TRUE(images) << c.file << ": " << images.error().text;
        EXPECT_EQ(*images, c.expected) << c.file;
    }
}

TEST(ThemeImages, RefuseImagesThatWouldLandInTheWrongSize) {
    const Bytes bitmap = {40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const struct {
        std::string file;
        Bytes bytes;
        std::string error;
    } cases[] = {
        {"48x48.png", square_png(32), "the image is 32x32 but its name asks for 48x48"},
        {"128x128@2x.png", square_png(128), "the image is 128x128 but its name asks for 256x256"},
        {"icon.png", square_png(32), "cannot tell the size from the name"},
        {"32x32@x.png", square_png(32), "cannot tell the size from the name"},
        {"0x0.png", square_png(32), "cannot tell the size from the name"},
        {"48x32.png", icons_test::rgba_png(48, 32, Bytes(48 * 32 * 4)), "must be square"},
        {"16x16.png", Bytes{'n', 'o', 't'}, ""},
        {"icon.ico", icons_test::make_ico({{16, 16, square_png(16)}, {32, 32, bitmap}}),
         "image 2 (32x32) is not a PNG"},
        {"icon.ico", icons_test::make_ico({{48, 48, square_png(32)}}),
         "image 1 (48x48) holds a 32x32 image"},
        {"icon.ico", Bytes{0, 0, 2, 0}, ""},
    };
    for (const auto& c : cases) {
        const auto images = theme_images_of(c.file, c.bytes);
        ASSERT_FALSE(images) << c.file << " with " << c.error;
        EXPECT_NE(images.error().text.find(c.error), std::string::npos)
            << c.file << ": " << images.error().text;
    }
}

class WriteIconTheme : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("icon_theme_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path write(const std::string& name, const Bytes& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    static std::set<std::string> files_under(const fs::path& root) {
        std::set<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.is_regular_file()) files.insert(fs::relative(entry, root).generic_string());
        }
        return files;
    }

    fs::path dir_;
};

TEST_F(WriteIconTheme, LaysOutEverySizeOnceTheFirstFileWinningAndDropsStaleIcons) {
    const Bytes loose32 = icons_test::rgba_png(32, 32, Bytes(32 * 32 * 4, 0x11));
    const fs::path loose = write("32x32.png", loose32);
    const fs::path ico = write(
        "icon.ico", icons_test::make_ico({{32, 32, square_png(32)}, {16, 16, square_png(16)}}));
    const fs::path root = dir_ / "hicolor";
    fs::create_directories(root / "99x99/apps");
    write("hicolor/99x99/apps/app.png", square_png(99));

    const auto status = write_icon_theme(root, "app", {loose, ico, write("icon.icns", {1, 2})});
    ASSERT_TRUE(status) << status.error().text;
    EXPECT_EQ(files_under(root),
              (std::set<std::string>{"16x16/apps/app.png", "32x32/apps/app.png"}));
    EXPECT_EQ(icons_test::read_file(root / "32x32/apps/app.png"), loose32);
}

TEST_F(WriteIconTheme, LeavesNoTreeBehindWhenAFileFails) {
    const fs::path root = dir_ / "hicolor";
    const fs::path good = write("32x32.png", square_png(32));
    const struct {
        std::vector<fs::path> files;
        std::string icon_name;
        std::string error;
    } cases[] = {
        {{good, write("64x64.png", square_png(48))}, "app", "64x64.png: the image is 48x48"},
        {{good, dir_ / "missing.png"}, "app", "missing.png: no such file"},
        {{write("icon.icns", {1})}, "app", "gives no theme image"},
        {{good}, "a/b", "cannot name an icon file"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(write_icon_theme(root, "app", {good}));
        const auto status = write_icon_theme(root, c.icon_name, c.files);
        ASSERT_FALSE(status) << c.error;
        EXPECT_NE(status.error().text.find(c.error), std::string::npos) << status.error().text;
        EXPECT_FALSE(fs::exists(root)) << c.error;
        EXPECT_FALSE(fs::exists(dir_ / "hicolor.tmp")) << c.error;
    }
}

}  // namespace
}  // namespace icon_theme
