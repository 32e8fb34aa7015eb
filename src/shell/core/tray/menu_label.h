// Menu item texts as a menu shows them. Menus read one character as a
// mnemonic marker: an underscore for hosts that take the menu over D-Bus, an
// ampersand for the system's own popup menus. Item texts carry no mnemonics,
// so every marker is doubled to show as itself. Pure; callable from any
// thread.
#pragma once

#include <string>
#include <string_view>

namespace shell::tray {

enum class MnemonicMarker : char {
    Underscore = '_',
    Ampersand = '&',
};

std::string literal_menu_label(std::string_view text, MnemonicMarker marker);

}  // namespace shell::tray
