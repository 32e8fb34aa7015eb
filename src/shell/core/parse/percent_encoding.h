// Percent-encoding of UTF-8 text with the URL component sets.
// Every byte above 0x7E is in every set, so encoding UTF-8 byte by byte gives
// the same result as encoding code point by code point.
#pragma once

#include <string>
#include <string_view>

namespace shell::url_internal {

enum class EncodeSet {
    C0Control,     // C0 controls and bytes above 0x7E
    Fragment,      // C0Control and space " < > `
    Query,         // C0Control and space " # < >
    SpecialQuery,  // Query and '
    Path,          // Query and ? ^ ` { }
    Userinfo,      // Path and / : ; = @ [ \ ] |
};

bool in_encode_set(unsigned char byte, EncodeSet set);

// Appends bytes to out, each byte of the set written as "%XX".
void append_percent_encoded(std::string& out, std::string_view bytes, EncodeSet set);

}  // namespace shell::url_internal
