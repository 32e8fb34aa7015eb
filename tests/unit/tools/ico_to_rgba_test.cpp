#include "icons/ico_to_rgba.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "icon_fixtures.h"
#include "icons/first_ico_image.h"

namespace generated {
extern const std::uint32_t kDefaultWindowIconWidth;
extern const std::uint32_t kDefaultWindowIconHeight;
extern const std::uint8_t kDefaultWindowIconRgba[];
}  // namespace generated

namespace icons {
namespace {

namespace fs = std::filesystem;
using icons_test::Bytes;

const fs::path kIconSources = VELINOR_ICONS_DIR;

class IcoToRgba : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("ico_to_rgba_" +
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

    static std::string text_of(const fs::path& path) {
        const Bytes bytes = icons_test::read_file(path);
        return {bytes.begin(), bytes.end()};
    }

    fs::path dir_;
};

TEST_F(IcoToRgba, WritesTheIconAsCppSource) {
    const Bytes pixels = {0x00, 0x01, 0x7f, 0x80, 0xff, 0x10, 0x20, 0x30};
    const fs::path input =
        write("two.ico", icons_test::make_ico({{2, 1, icons_test::rgba_png(2, 1, pixels)}}));
    const fs::path output = dir_ / "icon.cpp";

    const shell::Status status = ico_to_rgba(input, output);
    ASSERT_TRUE(status) << status.error().text;
    EXPECT_EQ(text_of(output), "// Generated from " + input.generic_string() +
                                   "; do not edit.\n"
                                   "#include <cstdint>\n"
                                   "\n"
                                   "namespace generated {\n"
                                   "\n"
                                   "extern const std::uint32_t kDefaultWindowIconWidth = 2;\n"
                                   "extern const std::uint32_t kDefaultWindowIconHeight = 1;\n"
                                   "extern const std::uint8_t kDefaultWindowIconRgba[8] = {\n"
                                   "    0x00, 0x01, 0x7f, 0x80, 0xff, 0x10, 0x20, 0x30,\n"
                                   "};\n"
                                   "\n"
                                   "}  // namespace generated\n");
    EXPECT_FALSE(fs::exists(dir_ / "icon.cpp.tmp"));
}

TEST_F(IcoToRgba, FailureLeavesNoOutputBehind) {
    const fs::path output = dir_ / "icon.cpp";
    const struct {
        std::string name;
        fs::path input;
        std::string expected_text;
    } cases[] = {
        {"missing file", dir_ / "missing.ico", "missing.ico: no such file"},
        {"directory", dir_, ": not a regular file"},
        {"bitmap first", write("bmp.ico", icons_test::make_ico({{1, 1, Bytes(48, 0)}})),
         "bmp.ico: first image is not a PNG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A stale result from an earlier run must not survive either.
        write("icon.cpp", {'o', 'l', 'd'});
        const shell::Status status = ico_to_rgba(c.input, output);
        ASSERT_FALSE(status);
        EXPECT_EQ(status.error().text.rfind(c.input.string(), 0), 0u) << status.error().text;
        EXPECT_NE(status.error().text.find(c.expected_text), std::string::npos)
            << status.error().text;
        EXPECT_FALSE(fs::exists(output));
        EXPECT_FALSE(fs::exists(dir_ / "icon.cpp.tmp"));
    }
}

// The data the build compiled in is the application icon's first image.
TEST(DefaultWindowIcon, IsTheFirstImageOfTheApplicationIcon) {
    shell::Result<RgbaImage> icon =
        decode_first_ico_image(icons_test::read_file(kIconSources / "icon.ico"));
    ASSERT_TRUE(icon) << icon.error().text;
    ASSERT_EQ(generated::kDefaultWindowIconWidth, 32u);
    ASSERT_EQ(generated::kDefaultWindowIconHeight, 32u);
    const Bytes compiled(generated::kDefaultWindowIconRgba,
                         generated::kDefaultWindowIconRgba + 4096);
    EXPECT_EQ(compiled, icon->rgba);
}

}  // namespace
}  // namespace icons
