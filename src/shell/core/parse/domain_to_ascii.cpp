#include "shell/core/parse/domain_to_ascii.h"

#include <algorithm>

#include "shell/core/parse/ascii_case.h"
#include "shell/core/parse/punycode.h"
#include "shell/core/parse/utf8.h"

namespace shell::url_internal {
namespace {

constexpr std::string_view kAcePrefix = "xn--";

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

Result<std::string> label_to_ascii(std::string_view label) {
    // No byte of a multi-byte UTF-8 sequence is ASCII, so this lower-cases
    // exactly the ASCII code points.
    const std::string lower = ascii_lowercase(label);
    const bool ace = lower.starts_with(kAcePrefix);
    if (is_ascii(lower)) {
        if (!ace) return lower;
        const std::string_view encoded = std::string_view(lower).substr(kAcePrefix.size());
        VELINOR_TRY_ASSIGN(auto decoded, punycode_decode(encoded, kMaxPunycodeLabelLength));
        const bool has_non_ascii =
            std::any_of(decoded.begin(), decoded.end(), [](char32_t c) { return c >= 0x80; });
        if (!has_non_ascii) return fail("invalid Punycode");
        return lower;
    }

    if (ace) return fail("non-ASCII character in a Punycode domain label");
    auto code_points = decode_utf8(lower);
    if (!code_points) return fail("domain is not valid UTF-8");
    if (code_points->size() > kMaxPunycodeLabelLength) return fail("domain label too long");
    VELINOR_TRY_ASSIGN(auto encoded, punycode_encode(*code_points));
    return std::string(kAcePrefix) + encoded;
}

}  // namespace

Result<std::string> domain_to_ascii(std::string_view domain) {
    std::string out;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = domain.find('.', start);
        const std::string_view label =
            domain.substr(start, dot == std::string_view::npos ? dot : dot - start);
        VELINOR_TRY_ASSIGN(auto ascii, label_to_ascii(label));
        out += ascii;
        if (dot == std::string_view::npos) break;
        out += '.';
        start = dot + 1;
    }
    if (out.empty()) return fail("empty host");
    return out;
}

}  // namespace shell::url_internal
