/*
 * Walks the bytes of a shortcut from front to back with one running offset: the fixed header, an
 * item list that is skipped, the link information that gives the target, then the optional
 * strings. The header's flags tell which parts are present, so a part stepped over by the wrong
 * length would shift all that follow. Sizes are checked against the buffer before the bytes they
 * cover are used, and the first part that does not fit ends the reading with an error.
 */
#include "shell_link/shell_link.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "pe/utf16.h"

namespace shell_link {
namespace {

using pe::Bytes;
using pe::fits;
using pe::read_u16;
using pe::read_u32;

// Both the value the first field must hold and the offset, 76, at which the next part starts.
constexpr std::uint32_t kHeaderSize = 0x4C;
constexpr std::array<std::uint8_t, 16> kLinkClsid = {
    0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Bits of the header field at offset 20. kIsUnicode announces no part of its own; it sets the
// width of the characters in the strings.
enum LinkFlag : std::uint32_t {
    kHasTargetIdList = 0x01,
    kHasLinkInfo = 0x02,
    kHasName = 0x04,
    kHasRelativePath = 0x08,
    kHasWorkingDir = 0x10,
    kHasArguments = 0x20,
    kHasIconLocation = 0x40,
    kIsUnicode = 0x80,
};
// A bit of the link information's own flags, not of the header's.
constexpr std::uint32_t kVolumeIdAndLocalBasePath = 0x01;

// A zero-terminated string at <at>, in the system code page (taken as
// Latin-1, which covers the paths a test makes) or UTF-16.
std::optional<std::string> narrow_string_at(Bytes bytes, std::uint64_t at) {
    std::u16string text;
    for (; at < bytes.size(); ++at) {
        if (bytes[at] == 0) return pe::utf8_from_utf16(text);
        text += static_cast<char16_t>(bytes[at]);
    }
    // No terminator before the end, or a start beyond it: the caller reports an error and does not
    // take a cut-off path.
    return std::nullopt;
}

std::optional<std::string> wide_string_at(Bytes bytes, std::uint64_t at) {
    std::u16string text;
    for (;; at += 2) {
        const auto unit = read_u16(bytes, at);
        if (!unit) return std::nullopt;
        if (*unit == 0) return pe::utf8_from_utf16(text);
        text += static_cast<char16_t>(*unit);
    }
}

// The local path from a LinkInfo structure starting at <at>, which is
// <size> bytes long; UTF-16 where the structure carries it.
shell::Result<std::string> link_info_target(Bytes bytes, std::uint64_t at, std::uint32_t size) {
    // Offsets inside the structure count from its start, and the narrowed view keeps its strings
    // from running into the data behind it. The caller has checked that size fits.
    const Bytes info = bytes.subspan(at, size);
    const auto header_size = read_u32(info, 4);
    const auto flags = read_u32(info, 8);
    const auto base_offset = read_u32(info, 16);
    const auto suffix_offset = read_u32(info, 24);
    if (!header_size || !flags || !base_offset || !suffix_offset) {
        return shell::fail("the link information is cut short");
    }
    if ((*flags & kVolumeIdAndLocalBasePath) == 0) {
        return shell::fail("the link information names no local path");
    }
    std::optional<std::string> base, suffix;
    // A header of 0x24 (36) bytes or more has room for two further offsets, at 28 and 32, to the
    // UTF-16 paths. A 28-byte header ends before them, so the narrow paths are used.
    if (*header_size >= 0x24) {
        const auto wide_base = read_u32(info, 28);
        const auto wide_suffix = read_u32(info, 32);
        if (!wide_base || !wide_suffix) return shell::fail("the link information is cut short");
        base = wide_string_at(info, *wide_base);
        suffix = wide_string_at(info, *wide_suffix);
    } else {
        base = narrow_string_at(info, *base_offset);
        suffix = narrow_string_at(info, *suffix_offset);
    }
    if (!base || !suffix) return shell::fail("a path of the link information runs past its end");
    // Joined as they stand, with no separator added: "C:\Apps\" and "a.exe" give "C:\Apps\a.exe".
    return *base + *suffix;
}

}  // namespace

shell::Result<ShellLink> read_shell_link(Bytes bytes) {
    // An absent value also differs from kHeaderSize, so empty input fails here. Once the whole
    // header is known to fit, the reads at 4, 20 and 56 can be used unchecked.
    if (read_u32(bytes, 0) != kHeaderSize || !fits(bytes, 0, kHeaderSize) ||
        !std::equal(kLinkClsid.begin(), kLinkClsid.end(), bytes.begin() + 4)) {
        return shell::fail("not a shell link: no link header");
    }
    const std::uint32_t flags = *read_u32(bytes, 20);
    ShellLink link;
    link.icon_index = static_cast<std::int32_t>(*read_u32(bytes, 56));

    std::uint64_t at = kHeaderSize;
    if (flags & kHasTargetIdList) {
        const auto id_list_size = read_u16(bytes, at);
        if (!id_list_size || !fits(bytes, at + 2, *id_list_size)) {
            return shell::fail("the target's item list runs past the end");
        }
        // The list's size leaves out its own two bytes: a size of 20 moves the offset from 76 to
        // 98.
        at += 2 + *id_list_size;
    }
    if ((flags & kHasLinkInfo) == 0) return shell::fail("the link carries no link information");
    const auto info_size = read_u32(bytes, at);
    if (!info_size || !fits(bytes, at, *info_size)) {
        return shell::fail("the link information runs past the end");
    }
    auto target = link_info_target(bytes, at, *info_size);
    if (!target) return shell::fail(target.error());
    link.target = *target;
    // This size includes its own four bytes, so nothing is added to it.
    at += *info_size;

    // The string data follow in a fixed order, each only if its flag is set.
    const std::array<std::pair<std::uint32_t, std::string*>, 5> strings = {{
        {kHasName, nullptr},
        {kHasRelativePath, nullptr},
        {kHasWorkingDir, &link.working_directory},
        {kHasArguments, &link.arguments},
        {kHasIconLocation, &link.icon_location},
    }};
    // The count before a string is in characters, not bytes: 5 characters take 2 + 10 bytes in
    // UTF-16 and 2 + 5 otherwise.
    const std::uint64_t unit_size = (flags & kIsUnicode) ? 2 : 1;
    for (const auto& [flag, out] : strings) {
        if ((flags & flag) == 0) continue;
        const auto count = read_u16(bytes, at);
        if (!count || !fits(bytes, at + 2, *count * unit_size)) {
            return shell::fail("a string of the link runs past the end");
        }
        at += 2;
        std::u16string text;
        for (std::uint16_t i = 0; i < *count; ++i, at += unit_size) {
            text += static_cast<char16_t>(unit_size == 2 ? *read_u16(bytes, at) : bytes[at]);
        }
        // A null target marks a string that ShellLink does not keep; it still had to be read to
        // reach the next one.
        if (out != nullptr) *out = pe::utf8_from_utf16(text);
    }
    return link;
}

}  // namespace shell_link
