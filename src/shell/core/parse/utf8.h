// Strict UTF-8 decoding for the URL parser: overlong forms, surrogates, code
// points above U+10FFFF and truncated sequences are rejected.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell::url_internal {

std::optional<std::u32string> decode_utf8(std::string_view bytes);

bool is_valid_utf8(std::string_view bytes);

}  // namespace shell::url_internal
