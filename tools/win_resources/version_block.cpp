/*
 * Builds the version block in memory as a tree of nested blocks. version_block opens each block
 * with BlockWriter::begin, writes its value and children, and closes it with end, inner blocks
 * before outer ones, because a length is known only once the contents are there. The root holds
 * the fixed numbers, then the string table, then the translation list. Text that is not UTF-8, or
 * a block that is too long, gives an error and no bytes.
 */
#include "win_resources/version_block.h"

#include <string>
#include <string_view>
#include <utility>

#include "shell/core/parse/utf8.h"

namespace win_resources {
namespace {

constexpr std::uint16_t kBinaryValue = 0;
constexpr std::uint16_t kTextValue = 1;
// Thirteen 32-bit fields, 52 bytes. This must match the u32 calls in write_fixed_info: two, then
// four in the loop, then seven.
constexpr std::uint16_t kFixedInfoSize = 13 * 4;

constexpr std::uint32_t kFixedSignature = 0xFEEF04BD;
constexpr std::uint32_t kFixedStructureVersion = 0x00010000;
constexpr std::uint32_t kFlagsMask = 0x3F;
constexpr std::uint32_t kOsNtWindows32 = 0x00040004;
constexpr std::uint32_t kFileTypeApplication = 1;

// The string table's key is these two numbers in hex, 0000 then 04b0, and the translation list
// holds the same pair. Readers use that list to find the table, so all three places must change
// together.
constexpr std::uint16_t kNeutralLanguage = 0x0000;
constexpr std::uint16_t kUtf16CodePage = 0x04B0;

shell::Result<std::u16string> utf16(std::string_view utf8) {
    std::optional<std::u32string> code_points = shell::decode_utf8(utf8);
    if (!code_points) return shell::fail("\"" + std::string(utf8) + "\" is not UTF-8");
    std::u16string out;
    for (char32_t c : *code_points) {
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            // Code points above 0xFFFF become a surrogate pair: U+1F600 leaves 0xF600, whose top
            // bits give 0xD83D and low ten bits 0xDE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
    }
    return out;
}

// Every block is a header (length, value length, value type), a
// NUL-terminated UTF-16 key, the value and the child blocks, each of the
// last three starting on a 32-bit boundary. A block's length leaves out any
// padding after its own end; its parent counts that padding.
class BlockWriter {
public:
    // Returns the block's offset for the matching end call; an offset stays valid when the vector
    // grows. The start is taken after the first padding, which therefore falls outside this block.
    // The second padding puts the value on its boundary: "Translation" takes 6 + 24 = 30 bytes,
    // padded to 32.
    std::size_t begin(std::u16string_view key, std::uint16_t value_length, std::uint16_t type) {
        align();
        const std::size_t start = bytes_.size();
        // Holds the place of the length, which end fills in.
        u16(0);
        u16(value_length);
        u16(type);
        text(key);
        align();
        return start;
    }

    // Stores only the low 16 bits of the length. No block is longer than the whole buffer, so the
    // size check in version_block refuses every case where bits were lost.
    void end(std::size_t start) {
        const std::size_t length = bytes_.size() - start;
        bytes_[start] = static_cast<std::uint8_t>(length);
        bytes_[start + 1] = static_cast<std::uint8_t>(length >> 8);
    }

    void u16(std::uint16_t value) {
        bytes_.push_back(static_cast<std::uint8_t>(value));
        bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    }

    void u32(std::uint32_t value) {
        u16(static_cast<std::uint16_t>(value));
        u16(static_cast<std::uint16_t>(value >> 16));
    }

    void text(std::u16string_view value) {
        for (char16_t unit : value) u16(unit);
        u16(0);
    }

    std::vector<std::uint8_t> take() && { return std::move(bytes_); }

private:
    // Boundaries are counted from the start of the buffer, which is where the root block begins.
    void align() {
        while (bytes_.size() % 4 != 0) bytes_.push_back(0);
    }

    std::vector<std::uint8_t> bytes_;
};

// Versions 1 and 2 give 0x00010002.
std::uint32_t high_low(std::uint16_t high, std::uint16_t low) {
    return static_cast<std::uint32_t>(high) << 16 | low;
}

void write_fixed_info(BlockWriter& out, const ResourceIdentity& identity) {
    const auto& [major, minor, patch, build] = identity.version;
    out.u32(kFixedSignature);
    out.u32(kFixedStructureVersion);
    // The file and product versions are separate fields that get the same numbers.
    for (int file_then_product = 0; file_then_product < 2; ++file_then_product) {
        out.u32(high_low(major, minor));
        out.u32(high_low(patch, build));
    }
    out.u32(kFlagsMask);
    out.u32(0);  // flags
    out.u32(kOsNtWindows32);
    out.u32(kFileTypeApplication);
    out.u32(0);  // subtype
    out.u32(0);  // date, high half
    out.u32(0);  // date, low half
}

}  // namespace

shell::Result<std::vector<std::uint8_t>> version_block(const ResourceIdentity& identity) {
    const std::pair<std::u16string_view, std::string_view> strings[] = {
        {u"CompanyName", identity.company_name},    {u"FileDescription", identity.product_name},
        {u"FileVersion", identity.version_text},    {u"ProductName", identity.product_name},
        {u"ProductVersion", identity.version_text},
    };

    BlockWriter out;
    const std::size_t root = out.begin(u"VS_VERSION_INFO", kFixedInfoSize, kBinaryValue);
    write_fixed_info(out, identity);

    // This block and the table have no value of their own, only children, so their value length is
    // 0.
    const std::size_t string_info = out.begin(u"StringFileInfo", 0, kTextValue);
    const std::size_t table = out.begin(u"000004b0", 0, kTextValue);
    for (const auto& [key, value] : strings) {
        auto value16 = utf16(value);
        if (!value16) return shell::fail(value16.error());
        // A text value's length counts UTF-16 units, terminator included; a
        // value too long for it makes the whole block too long, refused below.
        const std::size_t string =
            out.begin(key, static_cast<std::uint16_t>(value16->size() + 1), kTextValue);
        // Also writes the terminator counted in the value length: "1.2.3" is 6 units, 12 bytes.
        out.text(*value16);
        out.end(string);
    }
    out.end(table);
    out.end(string_info);

    const std::size_t var_info = out.begin(u"VarFileInfo", 0, kTextValue);
    // A binary value's length counts bytes, so the two 16-bit numbers below make 4.
    const std::size_t translation = out.begin(u"Translation", 4, kBinaryValue);
    out.u16(kNeutralLanguage);
    out.u16(kUtf16CodePage);
    out.end(translation);
    out.end(var_info);
    out.end(root);

    std::vector<std::uint8_t> bytes = std::move(out).take();
    // The root starts at offset 0 and is closed last, so this size is also its full length, before
    // it was cut to 16 bits.
    if (bytes.size() > 0xFFFF) return shell::fail("version block exceeds 65535 bytes");
    return bytes;
}

}  // namespace win_resources
