// Decodes an icon group resource (type 14): its header and one entry per
// icon, each naming an icon resource by id. The resource must hold exactly
// the header and the entries it announces.
#pragma once

#include <cstdint>
#include <vector>

#include "pe/little_endian.h"
#include "shell/core/base/result.h"

namespace pe {

struct GroupIconEntry {
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    std::uint8_t colour_count = 0;
    std::uint8_t reserved = 0;
    std::uint16_t planes = 0;
    std::uint16_t bit_count = 0;
    std::uint32_t bytes_in_resource = 0;
    std::uint16_t id = 0;
};

struct GroupIcon {
    std::uint16_t reserved = 0;
    std::uint16_t type = 0;
    std::vector<GroupIconEntry> entries;
};

shell::Result<GroupIcon> decode_group_icon(Bytes resource);

}  // namespace pe
