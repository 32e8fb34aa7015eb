// A simple domain-to-ASCII step: ASCII letters are lower-cased, and each label
// holding non-ASCII code points is Punycode-encoded behind "xn--". A label
// that already starts with "xn--" must decode to a label with non-ASCII code
// points. Non-ASCII code points are neither case-mapped, normalised nor
// checked for validity, and only "." separates labels.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "shell/core/base/result.h"

namespace shell::url_internal {

// Bounds the quadratic cost of Punycode; far beyond what DNS resolves.
inline constexpr std::size_t kMaxPunycodeLabelLength = 1024;

// domain must be valid UTF-8. An empty result is an error.
Result<std::string> domain_to_ascii(std::string_view domain);

}  // namespace shell::url_internal
