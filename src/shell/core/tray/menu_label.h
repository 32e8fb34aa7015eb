// Menu texts as exported to notification-area hosts, which read an underscore
// as a mnemonic marker. Item texts carry no mnemonics, so every underscore is
// doubled to show as itself. Pure; callable from any thread.
#pragma once

#include <string>
#include <string_view>

namespace shell::tray {

std::string exported_menu_label(std::string_view text);

}  // namespace shell::tray
