/*
 * Parses the fixed-size records at the front of an icon file and bounds-checks them, so that
 * ico_image_data can slice without checks of its own. The header comes first, then the room for
 * the whole directory, then each entry's data range; the first fault ends the parse. Numbers are
 * put together low byte first, whatever the byte order of the host.
 */
#include "icons/ico_directory.h"

#include <string>

namespace icons {
namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::uint16_t kIconType = 1;

std::uint16_t read_u16(std::span<const std::uint8_t> bytes, std::size_t at) {
    // The shift binds tighter than the or: the bytes 0x20 0x01 give 0x0120, which is 288.
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t read_u32(std::span<const std::uint8_t> bytes, std::size_t at) {
    // Each byte is widened to unsigned before the shift, since a top byte of 0x80 or more moved up
    // by 24 bits would not fit the signed int it is otherwise promoted to.
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The directory stores 256 as 0, since a byte cannot hold it.
std::uint32_t side_from_byte(std::uint8_t byte) { return byte == 0 ? 256 : byte; }

}  // namespace

shell::Result<std::vector<IcoEntry>> read_ico_directory(std::span<const std::uint8_t> file) {
    if (file.size() < kHeaderSize) {
        return shell::fail("file too short for an icon header (" + std::to_string(file.size()) +
                           " bytes)");
    }
    const std::uint16_t reserved = read_u16(file, 0);
    const std::uint16_t type = read_u16(file, 2);
    const std::uint16_t count = read_u16(file, 4);
    if (reserved != 0) {
        return shell::fail("not an icon file: reserved header field is " +
                           std::to_string(reserved) + ", not 0");
    }
    if (type != kIconType) {
        return shell::fail("not an icon file: image type is " + std::to_string(type) + ", not 1");
    }
    if (count == 0) return shell::fail("icon directory lists no images");
    // Two images end the directory at 6 + 16 * 2 = 38. The count is at most 65535, so the result
    // stays near a million and cannot overflow.
    const std::size_t directory_end = kHeaderSize + kEntrySize * count;
    // Past this test, the fixed-position reads in the loop below stay inside the file.
    if (file.size() < directory_end) {
        return shell::fail("icon directory of " + std::to_string(count) +
                           " entries is cut off by the end of the file");
    }

    std::vector<IcoEntry> entries;
    entries.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
        const std::size_t at = kHeaderSize + kEntrySize * index;
        IcoEntry entry;
        entry.width_byte = file[at];
        entry.height_byte = file[at + 1];
        entry.width = side_from_byte(entry.width_byte);
        entry.height = side_from_byte(entry.height_byte);
        entry.planes = read_u16(file, at + 4);
        entry.bit_count = read_u16(file, at + 6);
        entry.size = read_u32(file, at + 8);
        entry.offset = read_u32(file, at + 12);

        const std::string name = "image " + std::to_string(index + 1);
        if (entry.size == 0) return shell::fail(name + " is empty");
        if (entry.offset < directory_end) {
            return shell::fail(name + " starts inside the icon directory");
        }
        // Added in 64 bits because 32 would wrap: offset 0xFFFFFFF0 with size 0x20 would come to
        // 0x10 and pass.
        if (std::uint64_t{entry.offset} + entry.size > file.size()) {
            return shell::fail(name + " (" + std::to_string(entry.size) + " bytes at offset " +
                               std::to_string(entry.offset) + ") lies outside the file of " +
                               std::to_string(file.size()) + " bytes");
        }
        entries.push_back(entry);
    }
    return entries;
}

std::span<const std::uint8_t> ico_image_data(std::span<const std::uint8_t> file,
                                             const IcoEntry& entry) {
    // subspan does not check its range, hence the need for a validated entry of this same file.
    // The result borrows the file's bytes and is valid only as long as they are.
    return file.subspan(entry.offset, entry.size);
}

}  // namespace icons
