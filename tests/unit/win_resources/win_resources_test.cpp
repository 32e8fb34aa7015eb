/*
 * Tests the resource generator from its parts up to the files on disk. The icon group and the
 * version block are checked as bytes or through the PE decoder, the identity as it is read from
 * configuration text, and the refusals by a fragment of their error message. The last test writes
 * real files to a temporary directory and compares them with what the generator returns in memory.
 * Failed results are asserted on before their value or error is used.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "generated_resources.h"
#include "pe/group_icon_directory.h"
#include "pe/version_info.h"
#include "win_resources/group_icon.h"
#include "win_resources/resource_identity.h"
#include "win_resources/version_block.h"
#include "win_resources/write_resource_files.h"

namespace win_resources {
namespace {

using win_resources_test::application_inputs;

TEST(GroupIcon, ListsEachImageByIdWithFixedDepth) {
    // The directory's 0 for 256 pixels is kept; planes and depth are written
    // as 1 and 32 whatever the icon file says; ids count from 1.
    const auto entry = [](std::uint8_t side_byte, std::uint32_t size) {
        icons::IcoEntry image;
        image.width_byte = image.height_byte = side_byte;
        image.size = size;
        return image;
    };
    const icons::IcoEntry entries[] = {entry(32, 0x021A), entry(0, 0x0001'181B)};
    // Numbers are stored low byte first, so the size 0x0001181B becomes 1B 18 01 00. An entry
    // takes 14 bytes and ends in a two-byte id.
    const std::vector<std::uint8_t> expected = {
        0,  0,  1, 0, 2, 0,                                    // reserved, icon type, count
        32, 32, 0, 0, 1, 0, 32, 0, 0x1A, 0x02, 0,    0, 1, 0,  // 32 x 32, id 1
        0,  0,  0, 0, 1, 0, 32, 0, 0x1B, 0x18, 0x01, 0, 2, 0,  // 256 x 256, id 2
    };
    EXPECT_EQ(group_icon_directory(entries), expected);
}

// The two words hold the four version numbers in pairs: the first and second in the high word, the
// third and fourth in the low one.
struct VersionCase {
    std::string name;
    ResourceIdentity identity;
    std::uint32_t version_high;
    std::uint32_t version_low;
};

TEST(VersionBlock, HoldsTheFixedPartStringsAndTranslation) {
    // For 2.31.65535 the high word is 2 << 16 | 31 = 0x0002001F and the low word 65535 << 16 | 0 =
    // 0xFFFF0000, the largest third number that fits. The second name needs a surrogate pair in
    // UTF-16, so it shows that lengths are counted in UTF-16 units and that the text survives the
    // round trip.
    const VersionCase cases[] = {
        {"application", {"Velinor", "orvalis", "1.0.0", {1, 0, 0, 0}}, 0x0001'0000, 0},
        {"large numbers and a name beyond the BMP",
         {"V\xC3\xA9linor \xF0\x9D\x84\x9E", "acme", "2.31.65535", {2, 31, 65535, 0}},
         0x0002'001F,
         0xFFFF'0000},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto block = version_block(c.identity);
        ASSERT_TRUE(block) << block.error().text;
        // The root's length is the whole block.
        ASSERT_GE(block->size(), 2u);
        // The block opens with its own length as a 16-bit number, low byte first.
        EXPECT_EQ((*block)[0] | (*block)[1] << 8, block->size());
        auto info = pe::decode_version_info(*block);
        ASSERT_TRUE(info) << info.error().text;

        const pe::FixedFileInfo& fixed = info->fixed;
        const std::pair<std::uint32_t, std::uint32_t> fields[] = {
            {fixed.signature, 0xFEEF04BD},
            {fixed.structure_version, 0x00010000},
            {fixed.file_version_high, c.version_high},
            {fixed.file_version_low, c.version_low},
            {fixed.product_version_high, c.version_high},
            {fixed.product_version_low, c.version_low},
            {fixed.flags_mask, 0x3F},
            {fixed.flags, 0},
            {fixed.os, 0x00040004},
            {fixed.file_type, 1},
            {fixed.file_subtype, 0},
            {fixed.date_high, 0},
            {fixed.date_low, 0},
        };
        // The index in the message tells which field differs, since the pairs carry no names.
        for (std::size_t i = 0; i < std::size(fields); ++i) {
            EXPECT_EQ(fields[i].first, fields[i].second) << "fixed field " << i;
        }

        ASSERT_EQ(info->string_tables.size(), 1u);
        // The key spells the language and the code page in hexadecimal: 0000 and 04b0, which is
        // 1200, Unicode. It must agree with the translation pair checked below, because readers
        // use that pair to find the table.
        EXPECT_EQ(info->string_tables[0].key, "000004b0");
        // Compared as a sequence, so the order of the strings counts as well as their values. The
        // product name and the version text each fill two of them.
        const std::vector<std::pair<std::string, std::string>> strings = {
            {"CompanyName", c.identity.company_name},
            {"FileDescription", c.identity.product_name},
            {"FileVersion", c.identity.version_text},
            {"ProductName", c.identity.product_name},
            {"ProductVersion", c.identity.version_text},
        };
        EXPECT_EQ(info->string_tables[0].strings, strings);
        EXPECT_EQ(info->translations, (std::vector<pe::Translation>{{0x0000, 0x04B0}}));
    }
}

TEST(ResourceIdentity, TakesNameCompanyAndVersionFromTheConfiguration) {
    auto identity = read_resource_identity(application_inputs().config, "velinor.conf.json");
    ASSERT_TRUE(identity) << identity.error().text;
    EXPECT_EQ(identity->product_name, "Velinor");
    EXPECT_EQ(identity->company_name, "orvalis");
    EXPECT_EQ(identity->version_text, "1.0.0");
    // The configuration gives three numbers; the fourth is filled with 0.
    EXPECT_EQ(identity->version, (std::array<std::uint16_t, 4>{1, 0, 0, 0}));
}

TEST(ResourceIdentity, RefusesUnusableConfigurations) {
    // The arguments are pieces of JSON, so a string must bring its own quotes. This lets a case
    // pass the bare number 1 as the version.
    const auto config = [](std::string name, std::string version, std::string identifier) {
        return R"({"product_name": )" + name + R"(, "version": )" + version +
               R"(, "identifier": )" + identifier + "}";
    };
    // Each version number has 16 bits, so 65536 is the first value refused. The identifier needs a
    // second segment between dots that is not empty: "velinor" has none, and in "sk..velinor" it
    // is empty.
    const std::pair<std::string, std::string> cases[] = {
        {"[]", "c.json: not a JSON object"},
        {"{\"version\": \"1.0.0\", \"identifier\": \"a.b\"}", "\"product_name\" must be a string"},
        {config("\"V\"", "1", "\"a.b\""), "\"version\" must be a string"},
        {config("\"V\"", "\"1.0\"", "\"a.b\""), "version \"1.0\" is not a semantic version"},
        {config("\"V\"", "\"1.0.0-rc.1\"", "\"a.b\""), "has a pre-release or build part"},
        {config("\"V\"", "\"1.0.0+7\"", "\"a.b\""), "has a pre-release or build part"},
        {config("\"V\"", "\"1.65536.0\"", "\"a.b\""), "above 65535"},
        {config("\"V\"", "\"1.0.0\"", "\"velinor\""),
         "identifier \"velinor\" has no second segment"},
        {config("\"V\"", "\"1.0.0\"", "\"sk..velinor\""), "has an empty second segment"},
    };
    for (const auto& [json, expected] : cases) {
        SCOPED_TRACE(json);
        auto identity = read_resource_identity(json, "c.json");
        ASSERT_FALSE(identity);
        EXPECT_NE(identity.error().text.find(expected), std::string::npos) << identity.error().text;
    }
}

// Builds an icon file with a single 16 x 16 image: a 6-byte header, a 16-byte entry and then the
// data. The depth is written as one byte and a zero, so it must stay below 256.
std::string one_image_ico(std::uint16_t bit_count, const std::string& data) {
    // The initializer list keeps the zero bytes, at which a string literal would end.
    std::string ico = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0};
    ico += static_cast<char>(bit_count);
    ico += '\0';
    // The data's size and its offset, four bytes each, low byte first. The offset is 6 + 16 = 22,
    // right after the single entry.
    for (std::uint32_t value : {static_cast<std::uint32_t>(data.size()), std::uint32_t{22}}) {
        for (int i = 0; i < 4; ++i) ico += static_cast<char>(value >> 8 * i);
    }
    return ico + data;
}

TEST(ResourceFiles, RefusesIconImagesItCannotListAsTheyAre) {
    // The PNG signature and filler. With it the 24-bit case gets past the format check and is
    // refused for its depth, while the "BM" case has the right depth and the wrong format.
    const std::string png = "\x89PNG\r\n\x1A\n" + std::string(30, '\0');
    const std::pair<std::string, std::string> cases[] = {
        {one_image_ico(32, "BM" + std::string(40, '\0')), "icon.ico: image 1 is not a PNG"},
        {one_image_ico(24, png), "icon.ico: image 1 has 24 bits per pixel, not 32"},
        {"not an icon", "icon.ico: not an icon file"},
    };
    for (const auto& [ico, expected] : cases) {
        SCOPED_TRACE(expected);
        auto files = resource_files(application_inputs().config, "velinor.conf.json",
                                    {reinterpret_cast<const std::uint8_t*>(ico.data()), ico.size()},
                                    "icon.ico");
        ASSERT_FALSE(files);
        EXPECT_NE(files.error().text.find(expected), std::string::npos) << files.error().text;
    }
}

TEST(WriteResourceFiles, WritesEveryFileAndRemovesTheScriptWhenItCannot) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "win_resources_write_test";
    // Clears what an interrupted earlier run may have left, so that the files compared below come
    // from this one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path config = win_resources_test::kSourceDir / "config/velinor.conf.json";
    const fs::path ico = win_resources_test::kSourceDir / "icons/icon.ico";

    ASSERT_TRUE(write_resource_files(config, ico, dir));
    // The script's comment repeats the names it is given, so the same path texts must be passed
    // here for the bytes to match.
    const auto expected =
        win_resources_test::generate(application_inputs().config, application_inputs().ico,
                                     config.generic_string(), ico.generic_string());
    // With an empty list the loop below would compare nothing and still pass.
    ASSERT_FALSE(expected.empty());
    for (const GeneratedFile& file : expected) {
        EXPECT_EQ(win_resources_test::read_text(dir / file.name), file.bytes) << file.name;
    }

    // Uses the directory that was just filled, so a script from the successful run is there
    // beforehand. Its absence afterwards shows that the failed run removed it, and a build cannot
    // pick up a stale one.
    const shell::Status failed = write_resource_files(dir / "missing.json", ico, dir);
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error().text.find("missing.json: cannot read the file"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / kResourceScriptName));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace win_resources
