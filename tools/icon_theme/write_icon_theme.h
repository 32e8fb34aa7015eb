// Writes the icon theme tree of an icon set: <root>/<size>/apps/<name>.png
// for every size the files give (see theme_images.h). Where two files give
// the same size, the one listed first wins. The tree is built beside `root`
// and then put in its place, so `root` holds exactly this set's images, and
// after a failure it does not exist, so stale icons are never installed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "shell/core/base/result.h"

namespace icon_theme {

shell::Status write_icon_theme(const std::filesystem::path& root, const std::string& icon_name,
                               const std::vector<std::filesystem::path>& files);

}  // namespace icon_theme
