// The images an icon set gives the desktop's icon theme, each under the
// theme's size directory: "48x48", or "128x128@2" for an image drawn for 128
// logical pixels at scale 2. A PNG file states its size in its name,
// "<w>x<h>.png" or "<w>x<h>@<s>x.png", and must have that many pixels; an
// icon file (.ico) gives each of its images, which must be square PNGs of the
// size its directory states. Other files (such as .icns) give nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "shell/core/base/result.h"

namespace icon_theme {

struct ThemeImage {
    std::string size_directory;
    std::vector<std::uint8_t> png;

    bool operator==(const ThemeImage&) const = default;
};

// `file` is only looked at for its name; `bytes` are its contents.
shell::Result<std::vector<ThemeImage>> theme_images_of(const std::filesystem::path& file,
                                                       std::span<const std::uint8_t> bytes);

}  // namespace icon_theme
