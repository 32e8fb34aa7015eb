// Reads and validates the directory of an icon (.ico) file. Every entry that
// comes back lies wholly inside the file, after the directory, and is not
// empty; the data itself is not looked at. Widths and heights are in pixels,
// with the directory's 0 already read as 256.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "shell/core/base/result.h"

namespace icons {

struct IcoEntry {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // The raw bytes as the directory holds them, for callers that check them.
    std::uint8_t width_byte = 0;
    std::uint8_t height_byte = 0;
    std::uint16_t planes = 0;
    std::uint16_t bit_count = 0;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};

shell::Result<std::vector<IcoEntry>> read_ico_directory(std::span<const std::uint8_t> file);

// The bytes of one entry; the entry must come from read_ico_directory(file).
std::span<const std::uint8_t> ico_image_data(std::span<const std::uint8_t> file,
                                             const IcoEntry& entry);

}  // namespace icons
