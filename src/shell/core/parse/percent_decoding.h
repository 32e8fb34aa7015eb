// Percent-decoding: "%XX" with two hex digits becomes that byte, any other
// "%" stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// The decoded bytes, which need not be UTF-8: callers that need text check
// them or use percent_decode_lossy.
std::string percent_decode(std::string_view text);

// The decoded bytes as UTF-8 text: each maximal ill-formed subpart becomes
// U+FFFD.
std::string percent_decode_lossy(std::string_view text);

}  // namespace shell
