// Percent-decoding of a URL path into text. "%XX" with two hex digits
// becomes that byte, any other "%" stays as it is, and byte sequences that
// are not valid UTF-8 become U+FFFD, one per maximal invalid subpart.
#pragma once

#include <string>
#include <string_view>

namespace shell {

std::string percent_decode_lossy(std::string_view text);

}  // namespace shell
