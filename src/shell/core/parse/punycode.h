// Punycode (the Bootstring encoding of internationalised domain labels),
// without the "xn--" prefix. Both directions fail on arithmetic overflow and
// the decoder fails on malformed input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "shell/core/base/result.h"

namespace shell::url_internal {

Result<std::string> punycode_encode(std::u32string_view label);

// Fails once the decoded label would exceed max_length code points, which
// bounds the quadratic cost of the insertions.
Result<std::u32string> punycode_decode(std::string_view encoded, std::size_t max_length);

}  // namespace shell::url_internal
