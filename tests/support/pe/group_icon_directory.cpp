/*
 * Turns the bytes of an icon group into a GroupIcon in two steps: the header gives the entry
 * count, and the total size must then match that count exactly. This one comparison is what makes
 * the unchecked reads in the entry loop valid.
 */
#include "pe/group_icon_directory.h"

#include <string>

namespace pe {
namespace {

constexpr std::uint64_t kHeaderSize = 6;
constexpr std::uint64_t kEntrySize = 14;

}  // namespace

shell::Result<GroupIcon> decode_group_icon(Bytes resource) {
    if (resource.size() < kHeaderSize) return shell::fail("icon group shorter than its header");
    GroupIcon group;
    // The reserved and type fields are passed on as found, without a check of their values.
    group.reserved = *read_u16(resource, 0);
    group.type = *read_u16(resource, 2);
    const std::uint16_t count = *read_u16(resource, 4);
    // Three entries need 6 + 3 * 14 = 48 bytes. A count of 0 is accepted with exactly 6 bytes and
    // gives no entries.
    const std::uint64_t expected = kHeaderSize + count * kEntrySize;
    if (resource.size() != expected) {
        return shell::fail("icon group of " + std::to_string(count) + " entries should be " +
                           std::to_string(expected) + " bytes, not " +
                           std::to_string(resource.size()));
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t at = kHeaderSize + i * kEntrySize;
        group.entries.push_back({
            .width = resource[at],
            .height = resource[at + 1],
            .colour_count = resource[at + 2],
            .reserved = resource[at + 3],
            .planes = *read_u16(resource, at + 4),
            .bit_count = *read_u16(resource, at + 6),
            .bytes_in_resource = *read_u32(resource, at + 8),
            .id = *read_u16(resource, at + 12),
        });
    }
    return group;
}

}  // namespace pe
