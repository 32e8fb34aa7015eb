// The icon group resource (type 14): a directory of the icon file's images
// that names each by its icon resource id instead of its file offset. The
// ids run from 1 in the file's order.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "icons/ico_directory.h"

namespace win_resources {

// Every image is listed as 32 bits per pixel on one plane with no palette,
// as the icon file's PNG images are; the caller checks that they are.
std::vector<std::uint8_t> group_icon_directory(std::span<const icons::IcoEntry> entries);

}  // namespace win_resources
