#include "icons/window_icon_source.h"

#include <cstddef>
#include <cstdio>

namespace icons {
namespace {

constexpr std::size_t kBytesPerLine = 12;

}  // namespace

std::string window_icon_source(const RgbaImage& image, std::string_view source_name) {
    std::string out;
    out += "// Generated from ";
    out += source_name;
    out += "; do not edit.\n";
    out += "#include <cstdint>\n\nnamespace generated {\n\n";
    out += "extern const std::uint32_t kDefaultWindowIconWidth = " + std::to_string(image.width) +
           ";\n";
    out += "extern const std::uint32_t kDefaultWindowIconHeight = " + std::to_string(image.height) +
           ";\n";
    out += "extern const std::uint8_t kDefaultWindowIconRgba[" + std::to_string(image.rgba.size()) +
           "] = {";
    for (std::size_t i = 0; i < image.rgba.size(); ++i) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02x,", image.rgba[i]);
        out += i % kBytesPerLine == 0 ? "\n    " : " ";
        out += byte;
    }
    out += "\n};\n\n}  // namespace generated\n";
    return out;
}

}  // namespace icons
