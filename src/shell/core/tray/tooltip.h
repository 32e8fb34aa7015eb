// A tray icon's tooltip as a notification area with a fixed-size buffer of
// UTF-16 units holds it: cut to fit, never inside a character. Pure;
// callable from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace shell::tray {

// The longest leading part of the text (ill-formed UTF-8 repaired) that takes
// at most `utf16_units`, as UTF-8.
std::string fitted_tooltip(std::string_view text, std::size_t utf16_units);

}  // namespace shell::tray
