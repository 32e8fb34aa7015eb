#include "shell/core/acl/invocation_key.h"

#include <algorithm>

namespace shell {

Result<InvocationKey> InvocationKey::from_hex(std::string_view hex) {
    if (hex.size() < kMinHexDigits) return fail("invocation key shorter than 128 bits");
    const bool all_hex = std::all_of(hex.begin(), hex.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
    if (!all_hex) return fail("invocation key is not lower-case hex");
    return InvocationKey(std::string(hex));
}

bool InvocationKey::matches(std::string_view offered) const {
    // Walk the whole key whatever is offered, so timing tells at most the length.
    unsigned difference = offered.size() == hex_.size() ? 0U : 1U;
    for (std::size_t i = 0; i < hex_.size(); ++i) {
        const char other = i < offered.size() ? offered[i] : '\0';
        difference |= static_cast<unsigned char>(hex_[i] ^ other);
    }
    return difference == 0;
}

}  // namespace shell
