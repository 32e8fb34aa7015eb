// UTF-16 (little-endian, as resources store it) to UTF-8; unpaired
// surrogates become U+FFFD, so any input gives printable text.
#pragma once

#include <string>
#include <string_view>

namespace pe {

std::string utf8_from_utf16(std::u16string_view text);

}  // namespace pe
