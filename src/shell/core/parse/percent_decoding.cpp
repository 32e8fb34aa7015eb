/*
 * Decoding is a single left-to-right pass over bytes that has no failure case, and the lossy
 * variant repairs the finished result.
 */
#include "shell/core/parse/percent_decoding.h"

#include <cstddef>
#include <optional>

#include "shell/core/parse/utf8.h"

namespace shell {
namespace {

std::optional<unsigned char> hex_value(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned char>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned char>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned char>(c - 'A' + 10);
    return std::nullopt;
}

}  // namespace

std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Two characters must follow the sign, so the text "%4" is copied unchanged.
        if (text[i] == '%' && i + 2 < text.size()) {
            const auto high = hex_value(text[i + 1]);
            const auto low = hex_value(text[i + 2]);
            if (high && low) {
                out += static_cast<char>((*high << 4) | *low);
                // Decoded output is not scanned again: "%2541" becomes "%41", not "A".
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Repair runs after decoding because one UTF-8 sequence may be spread over several escapes.
std::string percent_decode_lossy(std::string_view text) {
    return repair_utf8(percent_decode(text));
}

}  // namespace shell
