// Renders the default window icon as C++ source defining, in namespace
// `generated`, kDefaultWindowIconWidth, kDefaultWindowIconHeight and
// kDefaultWindowIconRgba (width * height * 4 bytes). Pure: the same image
// and name give the same text.
#pragma once

#include <string>
#include <string_view>

#include "icons/png_decoder.h"

namespace icons {

// `source_name` is the icon file as named in the header comment.
std::string window_icon_source(const RgbaImage& image, std::string_view source_name);

}  // namespace icons
