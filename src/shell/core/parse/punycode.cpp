/*
 * Converts labels between code points and Punycode by running the same state machine in both
 * directions. The ASCII characters are written first; the others follow in ascending code point
 * order, each as a variable-length number saying how far to advance before the next insertion.
 * Encoder and decoder share the threshold and bias rules and must update the bias at the same
 * points, or later digits would be read differently.
 */
#include "shell/core/parse/punycode.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

namespace shell::url_internal {
namespace {

constexpr std::uint32_t kBase = 36;
constexpr std::uint32_t kTMin = 1;
constexpr std::uint32_t kTMax = 26;
constexpr std::uint32_t kSkew = 38;
constexpr std::uint32_t kDamp = 700;
constexpr std::uint32_t kInitialBias = 72;
constexpr std::uint32_t kInitialN = 0x80;
constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

// Picks the bias for the next number from the size of the last one. For a later delta of 1000 with
// 10 points: halving gives 500, adding a tenth gives 550, which is above 455, so it is divided by
// 35 to 15 and k becomes 36; the result is 36 + 540 / 53 = 46.
std::uint32_t adapt(std::uint32_t delta, std::uint32_t point_count, bool first_time) {
    delta = first_time ? delta / kDamp : delta / 2;
    delta += delta / point_count;
    std::uint32_t k = 0;
    while (delta > ((kBase - kTMin) * kTMax) / 2) {
        delta /= kBase - kTMin;
        k += kBase;
    }
    return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

// A digit below the threshold ends its number. The value is k - bias held within 1 to 26: with the
// initial bias of 72, k = 72 gives 1 and k = 108 gives 26.
std::uint32_t threshold(std::uint32_t k, std::uint32_t bias) {
    if (k <= bias) return kTMin;
    if (k >= bias + kTMax) return kTMax;
    return k - bias;
}

char encode_digit(std::uint32_t digit) {
    return static_cast<char>(digit < 26 ? 'a' + digit : '0' + (digit - 26));
}

std::optional<std::uint32_t> decode_digit(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<std::uint32_t>(c - 'a');
    if (c >= 'A' && c <= 'Z') return static_cast<std::uint32_t>(c - 'A');
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0' + 26);
    return std::nullopt;
}

}  // namespace

Result<std::string> punycode_encode(std::u32string_view label) {
    std::string out;
    for (const char32_t c : label) {
        if (c < kInitialN) out += static_cast<char>(c);
    }
    const auto basic_count = static_cast<std::uint32_t>(out.size());
    if (basic_count > 0) out += '-';

    std::uint32_t n = kInitialN;
    std::uint32_t delta = 0;
    std::uint32_t bias = kInitialBias;
    std::uint32_t handled = basic_count;
    const auto length = static_cast<std::uint32_t>(label.size());
    while (handled < length) {
        // While handled is below length, some code point of at least n remains, so the search
        // finds the smallest one.
        std::uint32_t m = kMax;
        for (const char32_t c : label) {
            if (c >= n) m = std::min<std::uint32_t>(m, c);
        }
        if (m - n > (kMax - delta) / (handled + 1)) return fail("Punycode overflow");
        // Each code point value skipped between n and m stands for handled + 1 possible insertion
        // places.
        delta += (m - n) * (handled + 1);
        n = m;
        for (const char32_t c : label) {
            // Each smaller code point is already in the output, so passing it moves the insertion
            // place by one.
            if (c < n && ++delta == 0) return fail("Punycode overflow");
            if (c != n) continue;
            std::uint32_t q = delta;
            for (std::uint32_t k = kBase;; k += kBase) {
                const std::uint32_t t = threshold(k, bias);
                if (q < t) break;
                out += encode_digit(t + (q - t) % (kBase - t));
                q = (q - t) / (kBase - t);
            }
            out += encode_digit(q);
            bias = adapt(delta, handled + 1, handled == basic_count);
            delta = 0;
            ++handled;
        }
        ++delta;
        ++n;
    }
    return out;
}

Result<std::u32string> punycode_decode(std::string_view encoded, std::size_t max_length) {
    std::u32string out;
    // The last hyphen is the delimiter, since the ASCII part may contain hyphens itself.
    const std::size_t last_hyphen = encoded.rfind('-');
    std::size_t pos = 0;
    if (last_hyphen != std::string_view::npos) {
        for (const char c : encoded.substr(0, last_hyphen)) {
            if (static_cast<unsigned char>(c) >= kInitialN) return fail("invalid Punycode");
            out += static_cast<char32_t>(c);
        }
        pos = last_hyphen + 1;
    }

    std::uint32_t n = kInitialN;
    std::uint32_t i = 0;
    std::uint32_t bias = kInitialBias;
    while (pos < encoded.size()) {
        const std::uint32_t old_i = i;
        std::uint32_t weight = 1;
        for (std::uint32_t k = kBase;; k += kBase) {
            if (pos >= encoded.size()) return fail("invalid Punycode");
            const auto digit = decode_digit(encoded[pos++]);
            if (!digit) return fail("invalid Punycode");
            // Checked by division before the multiplication, so i cannot wrap.
            if (*digit > (kMax - i) / weight) return fail("Punycode overflow");
            i += *digit * weight;
            const std::uint32_t t = threshold(k, bias);
            if (*digit < t) break;
            if (weight > kMax / (kBase - t)) return fail("Punycode overflow");
            weight *= kBase - t;
        }
        if (out.size() >= max_length) return fail("Punycode label too long");
        const auto point_count = static_cast<std::uint32_t>(out.size() + 1);
        bias = adapt(i - old_i, point_count, old_i == 0);
        if (i / point_count > kMax - n) return fail("Punycode overflow");
        // The quotient advances the code point and the remainder is the place. For "bcher-kva" the
        // digits 10, 21 and 0 give i = 10 + 21 * 35 = 745; with 6 points that is 124 remainder 1,
        // so U+00FC goes in at index 1.
        n += i / point_count;
        i %= point_count;
        const bool surrogate = n >= 0xD800 && n <= 0xDFFF;
        if (n < kInitialN || n > 0x10FFFF || surrogate) return fail("invalid Punycode");
        out.insert(out.begin() + i, static_cast<char32_t>(n));
        // The next search starts behind the code point just inserted.
        ++i;
    }
    return out;
}

}  // namespace shell::url_internal
