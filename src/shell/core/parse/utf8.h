// Strict UTF-8 decoding: overlong forms, surrogates, code points above
// U+10FFFF and truncated sequences are ill-formed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

std::optional<std::u32string> decode_utf8(std::string_view bytes);

bool is_valid_utf8(std::string_view bytes);

// Replaces each maximal subpart of an ill-formed sequence with U+FFFD.
std::string repair_utf8(std::string_view bytes);

}  // namespace shell
