/*
 * Makes the key from given hex text or from freshly filled bytes, and compares offered keys with
 * it. Both routes end in from_hex, so its length and alphabet checks hold for keys made either
 * way.
 */
#include "shell/core/acl/invocation_key.h"

#include <algorithm>
#include <array>

namespace shell {

Result<InvocationKey> InvocationKey::from_hex(std::string_view hex) {
    if (hex.size() < kMinHexDigits) return fail("invocation key shorter than 128 bits");
    const bool all_hex = std::all_of(hex.begin(), hex.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
    // Upper-case digits are refused, not converted; matches compares characters exactly.
    if (!all_hex) return fail("invocation key is not lower-case hex");
    return InvocationKey(std::string(hex));
}

Result<InvocationKey> InvocationKey::draw(
    const std::function<Status(std::span<std::uint8_t>)>& fill) {
    std::array<std::uint8_t, kBytes> bytes{};
    const Status filled = fill(bytes);
    if (!filled) return fail("cannot draw the invocation key: " + filled.error().text);
    return from_bytes(bytes);
}

Result<InvocationKey> InvocationKey::from_bytes(std::span<const std::uint8_t> bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        // High half first: 0xa7 becomes "a7".
        hex += kHex[byte >> 4];
        hex += kHex[byte & 0x0f];
    }
    return from_hex(hex);
}

bool InvocationKey::matches(std::string_view offered) const {
    // Walk the whole key whatever is offered, so timing tells at most the length.
    unsigned difference = offered.size() == hex_.size() ? 0U : 1U;
    // Past the end of a shorter offer '\0' stands in, which keeps offered[i] in range. A longer
    // offer's extra characters are not read, but the length test has already marked it as
    // different.
    for (std::size_t i = 0; i < hex_.size(); ++i) {
        const char other = i < offered.size() ? offered[i] : '\0';
        difference |= static_cast<unsigned char>(hex_[i] ^ other);
    }
    return difference == 0;
}

}  // namespace shell
