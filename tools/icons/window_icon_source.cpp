#include "icons/window_icon_source.h"

#include "generated_output/cpp_literal.h"

namespace icons {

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
           "] = " + generated_output::cpp_byte_array(image.rgba) + ";\n\n";
    out += "}  // namespace generated\n";
    return out;
}

}  // namespace icons
