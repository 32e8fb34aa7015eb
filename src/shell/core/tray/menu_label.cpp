#include "shell/core/tray/menu_label.h"

namespace shell::tray {

std::string literal_menu_label(std::string_view text, MnemonicMarker marker) {
    const char doubled = static_cast<char>(marker);
    std::string label;
    label.reserve(text.size());
    for (const char c : text) {
        label += c;
        if (c == doubled) label += c;
    }
    return label;
}

}  // namespace shell::tray
