#include "pe/version_info.h"

#include "pe/utf16.h"

namespace pe {
namespace {

constexpr std::uint64_t kVersionHeaderSize = 6;
constexpr std::uint16_t kFixedInfoSize = 52;
constexpr std::uint16_t kBinaryValue = 0;
constexpr std::uint16_t kTextValue = 1;

// Rounds up to a multiple of 4: 38 becomes 40, while 40 stays 40.
std::uint64_t align4(std::uint64_t offset) { return (offset + 3) & ~std::uint64_t{3}; }

// One block: header, key, value and the extent of its children, all as
// offsets into the resource. Alignment counts from the resource's start.
struct Block {
    std::string key;
    // As stored: a count of 16-bit units when the type is text, of bytes otherwise.
    std::uint16_t value_length = 0;
    std::uint16_t type = 0;
    std::uint64_t value_begin = 0;
    std::uint64_t value_end = 0;
    std::uint64_t end = 0;
};

class BlockReader {
public:
    explicit BlockReader(Bytes resource) : resource_(resource) {}

    shell::Result<Block> block_at(std::uint64_t begin, std::uint64_t limit) const {
        const std::optional<std::uint16_t> length = read_u16(resource_, begin);
        if (!length || *length < kVersionHeaderSize || begin + *length > limit) {
            return shell::fail("block at offset " + std::to_string(begin) +
                               " does not fit in its parent");
        }
        Block block;
        block.end = begin + *length;
        block.value_length = *read_u16(resource_, begin + 2);
        block.type = *read_u16(resource_, begin + 4);
        std::u16string key;
        std::uint64_t at = begin + kVersionHeaderSize;
        for (;; at += 2) {
            if (at + 2 > block.end) {
                return shell::fail("block at offset " + std::to_string(begin) +
                                   " has an unterminated key");
            }
            const std::uint16_t unit = *read_u16(resource_, at);
            if (unit == 0) break;
            key += static_cast<char16_t>(unit);
        }
        block.key = utf8_from_utf16(key);
        block.value_begin = align4(at + 2);
        const std::uint64_t value_size =
            block.type == kTextValue ? std::uint64_t{block.value_length} * 2 : block.value_length;
        block.value_end = block.value_begin + value_size;
        if (block.value_end > block.end) return fail_in(block, "value runs past the block");
        return block;
    }

    // The children of `parent`, each after padding to a 32-bit boundary.
    shell::Result<std::vector<Block>> children(const Block& parent) const {
        std::vector<Block> blocks;
        // A block is at least 6 bytes long, so the offset grows with each child and the loop ends.
        // Padding after the last child may be absent.
        for (std::uint64_t at = align4(parent.value_end); at < parent.end;) {
            auto child = block_at(at, parent.end);
            if (!child) return shell::fail(child.error());
            at = align4(child->end);
            blocks.push_back(std::move(*child));
        }
        return blocks;
    }

    // These two dereference without a test, so offsets must lie in a value range that block_at has
    // accepted.
    std::uint32_t u32(std::uint64_t at) const { return *read_u32(resource_, at); }
    std::uint16_t u16(std::uint64_t at) const { return *read_u16(resource_, at); }

    static shell::Failure fail_in(const Block& block, const std::string& what) {
        return shell::fail("\"" + block.key + "\": " + what);
    }

private:
    Bytes resource_;
};

// Reads 13 fields of 4 bytes, the 52 bytes that decode_version_info has checked for. The return
// fills FixedFileInfo by position, so its members must keep the stored order.
FixedFileInfo read_fixed_info(const BlockReader& reader, std::uint64_t at) {
    std::uint32_t fields[13];
    for (std::uint64_t i = 0; i < 13; ++i) fields[i] = reader.u32(at + 4 * i);
    return {fields[0], fields[1], fields[2], fields[3],  fields[4],  fields[5], fields[6],
            fields[7], fields[8], fields[9], fields[10], fields[11], fields[12]};
}

shell::Result<StringTable> read_string_table(const BlockReader& reader, const Block& block) {
    StringTable table;
    table.key = block.key;
    auto strings = reader.children(block);
    if (!strings) return shell::fail(strings.error());
    for (const Block& string : *strings) {
        if (string.type != kTextValue) return reader.fail_in(string, "value is not text");
        std::u16string value;
        for (std::uint64_t at = string.value_begin; at < string.value_end; at += 2) {
            value += static_cast<char16_t>(reader.u16(at));
        }
        // A value of length 0 fails here as well: even an empty string must store its NUL.
        if (value.empty() || value.back() != 0) {
            return reader.fail_in(string, "value has no terminating NUL");
        }
        value.pop_back();
        table.strings.emplace_back(string.key, utf8_from_utf16(value));
    }
    return table;
}

// Tables are appended, so several such blocks add up in stored order.
shell::Status read_string_file_info(const BlockReader& reader, const Block& block,
                                    VersionInfo& info) {
    auto tables = reader.children(block);
    if (!tables) return shell::fail(tables.error());
    for (const Block& table : *tables) {
        auto strings = read_string_table(reader, table);
        if (!strings) return shell::fail(strings.error());
        info.string_tables.push_back(std::move(*strings));
    }
    return shell::ok();
}

shell::Status read_var_file_info(const BlockReader& reader, const Block& block, VersionInfo& info) {
    auto vars = reader.children(block);
    if (!vars) return shell::fail(vars.error());
    for (const Block& var : *vars) {
        if (var.key != "Translation") return reader.fail_in(var, "unknown variable");
        if (var.type != kBinaryValue || var.value_length % 4 != 0) {
            return reader.fail_in(var, "value is not a list of language and code page pairs");
        }
        // The length is a multiple of 4, so both halves of a pair are in range. The bytes 00 00 B0
        // 04 give language 0x0000 and code page 0x04B0.
        for (std::uint64_t at = var.value_begin; at < var.value_end; at += 4) {
            info.translations.push_back({reader.u16(at), reader.u16(at + 2)});
        }
    }
    return shell::ok();
}

}  // namespace

shell::Result<VersionInfo> decode_version_info(Bytes resource) {
    const BlockReader reader(resource);
    auto root = reader.block_at(0, resource.size());
    if (!root) return shell::fail(root.error());
    if (root->key != "VS_VERSION_INFO") return reader.fail_in(*root, "not a version block");
    // Must come before read_fixed_info, which reads 52 bytes without looking at the block's
    // length.
    if (root->type != kBinaryValue || root->value_length != kFixedInfoSize) {
        return reader.fail_in(*root, "value is not a fixed file info of 52 bytes");
    }
    VersionInfo info;
    info.fixed = read_fixed_info(reader, root->value_begin);
    auto children = reader.children(*root);
    if (!children) return shell::fail(children.error());
    for (const Block& child : *children) {
        shell::Status status =
            child.key == "StringFileInfo" ? read_string_file_info(reader, child, info)
            : child.key == "VarFileInfo"  ? read_var_file_info(reader, child, info)
                                          : reader.fail_in(child, "unknown block");
        if (!status) return shell::fail(status.error());
    }
    return info;
}

}  // namespace pe
