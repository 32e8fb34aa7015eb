#include "shell/core/tray/tooltip.h"

#include "shell/core/parse/utf8.h"

namespace shell::tray {

namespace {

// Bytes of the UTF-8 sequence a valid lead byte starts.
std::size_t sequence_bytes(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xe0) return 2;
    if (lead < 0xf0) return 3;
    return 4;
}

}  // namespace

std::string fitted_tooltip(std::string_view text, std::size_t utf16_units) {
    std::string tooltip = repair_utf8(text);
    std::size_t end = 0;
    std::size_t units = 0;
    while (end < tooltip.size()) {
        const std::size_t bytes = sequence_bytes(static_cast<unsigned char>(tooltip[end]));
        // Beyond the basic plane a character takes a surrogate pair.
        const std::size_t needs = bytes == 4 ? 2 : 1;
        if (units + needs > utf16_units) break;
        units += needs;
        end += bytes;
    }
    tooltip.resize(end);
    return tooltip;
}

}  // namespace shell::tray
