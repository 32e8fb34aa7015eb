#include <gtest/gtest.h>

#include <string>

#include "pe/pe_image.h"
#include "pe/resource_directory.h"
#include "pe_builder.h"

namespace pe {
namespace {

using pe_test::build_pe;
using pe_test::kOptionalHeaderOffset;
using pe_test::kPeHeaderOffset;
using pe_test::kResourceSectionOffset;
using pe_test::kSectionTableOffset;
using pe_test::PeRecipe;
using pe_test::with_u16_at;
using pe_test::with_u32_at;

shell::Result<std::vector<Resource>> resources_of(const pe_test::Bytes& file) {
    auto image = PeImage::read(file);
    if (!image) return shell::fail(image.error());
    return read_resources(*image);
}

TEST(PeReader, ReadsHeadersAndEveryResourceInDirectoryOrder) {
    PeRecipe recipe;
    recipe.subsystem = kSubsystemWindowsConsole;
    // Both halves of the 64-bit field set, so that a 32-bit read shows.
    recipe.stack_reserve = 0x0000'0003'0020'0000;
    recipe.resources = {
        {std::uint16_t{16}, std::uint16_t{1}, 1033, {1, 2, 3}},
        {std::uint16_t{3}, std::uint16_t{2}, 1033, {4}},
        {std::uint16_t{3}, std::uint16_t{1}, 1029, {5, 6}},
        {std::uint16_t{3}, std::uint16_t{1}, 1033, {}},
        {std::string("CUSTOM"), std::string("Name"), 0, {7, 8, 9, 10, 11}},
    };
    const pe_test::Bytes file = build_pe(recipe);
    auto image = PeImage::read(file);
    ASSERT_TRUE(image) << image.error().text;
    EXPECT_EQ(image->machine(), kMachineAmd64);
    EXPECT_EQ(image->subsystem(), kSubsystemWindowsConsole);
    EXPECT_EQ(image->stack_reserve(), 0x0000'0003'0020'0000u);

    auto resources = read_resources(*image);
    ASSERT_TRUE(resources) << resources.error().text;
    struct Expected {
        std::string type, name;
        std::uint16_t language;
        std::vector<std::uint8_t> data;
    };
    // Named entries come before numbered ones, ids ascending.
    const Expected expected[] = {
        {"\"CUSTOM\"", "\"Name\"", 0, {7, 8, 9, 10, 11}},
        {"3", "1", 1029, {5, 6}},
        {"3", "1", 1033, {}},
        {"3", "2", 1033, {4}},
        {"16", "1", 1033, {1, 2, 3}},
    };
    ASSERT_EQ(resources->size(), std::size(expected));
    for (std::size_t i = 0; i < resources->size(); ++i) {
        const Resource& resource = (*resources)[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(describe(resource.type), expected[i].type);
        EXPECT_EQ(describe(resource.name), expected[i].name);
        EXPECT_EQ(resource.language, expected[i].language);
        EXPECT_EQ(std::vector<std::uint8_t>(resource.data.begin(), resource.data.end()),
                  expected[i].data);
    }
}

TEST(PeReader, ImageWithoutResourceDirectoryHasNoResources) {
    auto resources = resources_of(build_pe({.has_resource_directory = false}));
    ASSERT_TRUE(resources) << resources.error().text;
    EXPECT_TRUE(resources->empty());
}

struct ErrorCase {
    std::string name;
    pe_test::Bytes file;
    std::string expected_text;
};

TEST(PeReader, RefusesMalformedImages) {
    // One resource: in the section, the root table is at 0, the type table
    // at 24, the name table at 48, the data entry at 72 and the data at 88.
    const pe_test::Bytes good = build_pe(
        {.resources = {{std::uint16_t{24}, std::uint16_t{1}, 1033, {'<', 'a', '/', '>'}}}});
    ASSERT_TRUE(resources_of(good));
    const std::size_t section = kResourceSectionOffset;
    const std::size_t optional = kOptionalHeaderOffset;
    const std::size_t resource_directory = optional + 112 + 16;

    const ErrorCase cases[] = {
        {"no MZ", with_u16_at(good, 0, 0x4D5A), "no MZ header"},
        {"PE header beyond the file", with_u32_at(good, 0x3C, 0xFFFF'FFF0), "no PE signature"},
        {"32-bit image", with_u16_at(good, optional, 0x010B), "not PE32+"},
        {"optional header shorter than its directories",
         with_u16_at(good, kPeHeaderOffset + 4 + 16, 120), "run past the optional header"},
        {"optional header past the end", with_u16_at(good, kPeHeaderOffset + 4 + 16, 0xFFFF),
         "optional header cut off"},
        {"section table past the end", with_u16_at(good, kPeHeaderOffset + 4 + 2, 0xFFFF),
         "section table cut off"},
        {"section data past the end", with_u32_at(good, kSectionTableOffset + 16, 0x10000),
         "outside the file"},
        {"resource directory in no section", with_u32_at(good, resource_directory, 0x9000),
         "in no section"},
        {"resource directory longer than its section",
         with_u32_at(good, resource_directory + 4, 0x1000), "run past the data"},
        {"root table with too many entries", with_u16_at(good, section + 14, 50),
         "entries past the end"},
        {"id among the named entries",
         with_u16_at(with_u16_at(good, section + 12, 1), section + 14, 0),
         "an id among the named entries"},
        {"name among the numbered entries", with_u32_at(good, section + 16, 0x8000'0000 | 200),
         "a name among the numbered"},
        {"name string outside the directory",
         with_u16_at(
             with_u16_at(with_u32_at(good, section + 16, 0x8000'0000 | 90), section + 12, 1),
             section + 14, 0),
         "name string outside"},
        {"id above 65535", with_u32_at(good, section + 16, 0x10018), "above 65535"},
        {"type table back at the root", with_u32_at(good, section + 20, 0x8000'0000),
         "reached twice"},
        {"type entry leading to data", with_u32_at(good, section + 20, 72), "leads to data"},
        {"language entry leading to a table", with_u32_at(good, section + 68, 0x8000'0000 | 0),
         "leads to a further table"},
        {"table offset past the directory",
         with_u32_at(good, section + 20, 0x8000'0000 | 0x7FFF'FFF0), "is cut off"},
        {"data entry past the directory", with_u32_at(good, section + 68, 0x7FFF'FFF0),
         "is cut off"},
        {"data outside every section", with_u32_at(good, section + 72, 0x20), "in no section"},
        {"data size wrapping around", with_u32_at(good, section + 76, 0xFFFF'FFFF),
         "run past the data"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto resources = resources_of(c.file);
        ASSERT_FALSE(resources);
        EXPECT_NE(resources.error().text.find(c.expected_text), std::string::npos)
            << resources.error().text;
    }
}

// Every header, table and the data are needed, so every proper prefix of an
// image must be refused, and without reading past it (the sanitiser build
// would catch that).
TEST(PeReader, RefusesEveryTruncation) {
    const pe_test::Bytes good =
        build_pe({.resources = {{std::string("T"), std::uint16_t{1}, 1033, {1, 2, 3, 4, 5}},
                                {std::uint16_t{3}, std::uint16_t{2}, 1033, {6, 7}}}});
    ASSERT_TRUE(resources_of(good));
    for (std::size_t size = 0; size < good.size(); ++size) {
        const pe_test::Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(resources_of(cut)) << "cut to " << size << " bytes";
    }
}

}  // namespace
}  // namespace pe
