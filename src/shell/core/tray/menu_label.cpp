#include "shell/core/tray/menu_label.h"

namespace shell::tray {

std::string exported_menu_label(std::string_view text) {
    std::string label;
    label.reserve(text.size());
    for (const char c : text) {
        label += c;
        if (c == '_') label += '_';
    }
    return label;
}

}  // namespace shell::tray
