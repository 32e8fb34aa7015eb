/*
 * Lays out an icon group resource from a file's directory entries: a 6-byte header, then 14 bytes
 * an entry, low byte first. Where the file's entry ends in a 4-byte data offset, this one ends in
 * a 2-byte resource id.
 */
#include "win_resources/group_icon.h"

namespace win_resources {
namespace {

constexpr std::uint16_t kIconType = 1;
constexpr std::uint16_t kPlanes = 1;
constexpr std::uint16_t kBitsPerPixel = 32;

void put_u16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    // The cast keeps the low 16 bits, so 0x00012345 goes out as 45 23 01 00.
    put_u16(out, static_cast<std::uint16_t>(value));
    put_u16(out, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace

std::vector<std::uint8_t> group_icon_directory(std::span<const icons::IcoEntry> entries) {
    std::vector<std::uint8_t> out;
    put_u16(out, 0);  // reserved
    put_u16(out, kIconType);
    put_u16(out, static_cast<std::uint16_t>(entries.size()));
    // Ids count from 1 in entry order, so the third entry refers to icon 3 and the images must be
    // stored under the same numbers.
    std::uint16_t id = 1;
    for (const icons::IcoEntry& entry : entries) {
        out.push_back(entry.width_byte);
        out.push_back(entry.height_byte);
        out.push_back(0);  // colour count
        out.push_back(0);  // reserved
        // Written as fixed values whatever the entry's own planes and bit_count hold.
        put_u16(out, kPlanes);
        put_u16(out, kBitsPerPixel);
        put_u32(out, entry.size);
        put_u16(out, id++);
    }
    return out;
}

}  // namespace win_resources
