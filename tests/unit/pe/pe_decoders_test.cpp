// The decoders of version blocks, icon groups and manifests on damaged and
// odd input. Their results on well-formed resources are checked where those
// resources are generated.
#include <gtest/gtest.h>

#include <string>

#include "pe/group_icon_directory.h"
#include "pe/manifest_xml.h"
#include "pe/version_info.h"
#include "win_resources/version_block.h"

namespace pe {
namespace {

using Buffer = std::vector<std::uint8_t>;

Buffer valid_version_block() {
    win_resources::ResourceIdentity identity{"Velinor", "orvalis", "1.0.0", {1, 0, 0, 0}};
    return win_resources::version_block(identity).value();
}

// The offset of the block whose key is `key`.
std::size_t block_with_key(const Buffer& block, std::u16string_view key) {
    for (std::size_t at = 6; at + key.size() * 2 <= block.size(); at += 2) {
        bool match = true;
        for (std::size_t i = 0; i < key.size() && match; ++i) {
            match = block[at + 2 * i] == (key[i] & 0xFF) && block[at + 2 * i + 1] == key[i] >> 8;
        }
        if (match) return at - 6;
    }
    ADD_FAILURE() << "no such key";
    return 0;
}

Buffer with_u16(Buffer bytes, std::size_t at, std::uint16_t value) {
    bytes.at(at) = static_cast<std::uint8_t>(value);
    bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
    return bytes;
}

struct DecoderErrorCase {
    std::string name;
    Buffer bytes;
    std::string expected_text;
};

void expect_errors(const DecoderErrorCase& c, const std::string& error_text) {
    EXPECT_NE(error_text.find(c.expected_text), std::string::npos) << error_text;
}

TEST(VersionInfoDecoder, RefusesDamagedBlocks) {
    const Buffer good = valid_version_block();
    ASSERT_TRUE(decode_version_info(good));
    const std::size_t string_info = block_with_key(good, u"StringFileInfo");
    const std::size_t company = block_with_key(good, u"CompanyName");
    const std::size_t translation = block_with_key(good, u"Translation");

    const DecoderErrorCase cases[] = {
        {"empty", {}, "does not fit"},
        {"root longer than the resource", with_u16(good, 0, 0xFFFF), "does not fit"},
        {"root shorter than a header", with_u16(good, 0, 4), "does not fit"},
        {"key cut by the root's length", with_u16(good, 0, 10), "unterminated key"},
        {"no fixed part", with_u16(good, 2, 0), "not a fixed file info"},
        {"unknown child", with_u16(good, string_info + 6, 'X'), "unknown block"},
        {"child of length 0", with_u16(good, company, 0), "does not fit"},
        {"string without its terminator", with_u16(good, company + 2, 7), "no terminating NUL"},
        {"string value past its block", with_u16(good, company + 2, 0x7FFF), "value runs past"},
        {"odd translation list", with_u16(good, translation + 2, 3), "not a list"},
        {"unknown variable", with_u16(good, translation + 6, 'X'), "unknown variable"},
    };
    for (const DecoderErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto info = decode_version_info(c.bytes);
        ASSERT_FALSE(info);
        expect_errors(c, info.error().text);
    }
    for (std::size_t size = 0; size < good.size(); ++size) {
        EXPECT_FALSE(decode_version_info(Bytes(good).first(size))) << "cut to " << size;
    }
}

TEST(GroupIconDecoder, NeedsExactlyTheAnnouncedEntries) {
    const Buffer one_entry = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0x2B, 1, 0, 0, 7, 0};
    auto group = decode_group_icon(one_entry);
    ASSERT_TRUE(group) << group.error().text;
    ASSERT_EQ(group->entries.size(), 1u);
    EXPECT_EQ(group->entries[0].width, 16);
    EXPECT_EQ(group->entries[0].bytes_in_resource, 0x12Bu);
    EXPECT_EQ(group->entries[0].id, 7);

    Buffer trailing = one_entry;
    trailing.push_back(0);
    const DecoderErrorCase cases[] = {
        {"shorter than the header", {0, 0, 1, 0, 1}, "shorter than its header"},
        {"entry missing", with_u16(one_entry, 4, 2), "of 2 entries should be 34 bytes, not 20"},
        {"trailing byte", trailing, "should be 20 bytes, not 21"},
    };
    for (const DecoderErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = decode_group_icon(c.bytes);
        ASSERT_FALSE(decoded);
        expect_errors(c, decoded.error().text);
    }
}

TEST(ManifestXml, ReadsElementsAndAttributes) {
    auto root = parse_xml_document(
        "\n<a x=\"1\" y='&lt;&amp;&quot;'>\n  <b/>\n  <c z = \"\"></c >\n</a>\n");
    ASSERT_TRUE(root) << root.error().text;
    EXPECT_EQ(root->name, "a");
    const std::vector<std::pair<std::string, std::string>> attributes = {{"x", "1"}, {"y", "<&\""}};
    EXPECT_EQ(root->attributes, attributes);
    ASSERT_EQ(root->children.size(), 2u);
    EXPECT_EQ(root->children[0].name, "b");
    EXPECT_EQ(root->children[1].name, "c");
    EXPECT_EQ(root->children[1].attributes.at(0), (std::pair<std::string, std::string>{"z", ""}));
}

std::string nested_elements(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
}

TEST(ManifestXml, RefusesWhatTheTreeCouldNotShow) {
    const std::pair<std::string, std::string> cases[] = {
        {"<?xml version=\"1.0\"?><a/>", "declaration"},
        {"<a><!-- note --></a>", "comment"},
        {"<!DOCTYPE a><a/>", "comment, DOCTYPE"},
        {"<a>text</a>", "text inside element a"},
        {"<a><b></a>", "end tag does not match b"},
        {"<a>", "not closed"},
        {"<a/><b/>", "content after the root"},
        {"<a x=\"1\" x=\"2\"/>", "given twice"},
        {"<a x=\"&copy;\"/>", "unknown entity"},
        {"<a x=1/>", "not quoted"},
        {"<a x=\"1/>", "not closed"},
        {"<a x=\"1\"y=\"2\"/>", "white space before an attribute"},
        {"", "expected an element"},
        {nested_elements(kMaxDepth + 1), "nested too deeply"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        auto root = parse_xml_document(text);
        ASSERT_FALSE(root);
        EXPECT_NE(root.error().text.find(expected), std::string::npos) << root.error().text;
    }
}

}  // namespace
}  // namespace pe
