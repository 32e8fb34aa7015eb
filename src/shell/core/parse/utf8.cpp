#include "shell/core/parse/utf8.h"

#include <cstddef>
#include <cstdint>

namespace shell {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The shape of a well-formed sequence that starts with `lead`: its length,
// the bits the lead contributes and the range its second byte must lie in,
// which rules out overlong forms, surrogates and code points above
// U+10FFFF; later bytes are 80..BF.
struct SequenceShape {
    std::size_t length;
    std::uint8_t lead_bits;
    std::uint8_t second_min;
    std::uint8_t second_max;
};

SequenceShape shape_of(std::uint8_t lead) {
    if (lead < 0x80) return {1, 0x7F, 0, 0};
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x1F, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0x0F, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x0F, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x0F, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x07, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x07, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x07, 0x80, 0x8F};
    return {0, 0, 0, 0};
}

struct Utf8Sequence {
    bool valid = false;
    char32_t code_point = 0;  // when valid
    // Bytes taken: the whole sequence when valid, else its maximal subpart
    // (at least 1), after which decoding resumes.
    std::size_t length = 0;
};

// The sequence at the start of `bytes`, which must not be empty.
Utf8Sequence next_sequence(std::string_view bytes) {
    const auto lead = static_cast<std::uint8_t>(bytes[0]);
    const SequenceShape shape = shape_of(lead);
    if (shape.length == 0) return {.valid = false, .code_point = 0, .length = 1};
    char32_t code_point = lead & shape.lead_bits;
    std::size_t taken = 1;
    while (taken < shape.length && taken < bytes.size()) {
        const auto byte = static_cast<std::uint8_t>(bytes[taken]);
        const std::uint8_t min = taken == 1 ? shape.second_min : 0x80;
        const std::uint8_t max = taken == 1 ? shape.second_max : 0xBF;
        if (byte < min || byte > max) break;
        code_point = (code_point << 6) | (byte & 0x3Fu);
        ++taken;
    }
    if (taken < shape.length) return {.valid = false, .code_point = 0, .length = taken};
    return {.valid = true, .code_point = code_point, .length = taken};
}

}  // namespace

std::optional<std::u32string> decode_utf8(std::string_view bytes) {
    std::u32string code_points;
    code_points.reserve(bytes.size());
    while (!bytes.empty()) {
        const Utf8Sequence sequence = next_sequence(bytes);
        if (!sequence.valid) return std::nullopt;
        code_points.push_back(sequence.code_point);
        bytes.remove_prefix(sequence.length);
    }
    return code_points;
}

bool is_valid_utf8(std::string_view bytes) {
    while (!bytes.empty()) {
        const Utf8Sequence sequence = next_sequence(bytes);
        if (!sequence.valid) return false;
        bytes.remove_prefix(sequence.length);
    }
    return true;
}

std::string repair_utf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const Utf8Sequence sequence = next_sequence(bytes);
        text += sequence.valid ? bytes.substr(0, sequence.length) : kReplacementCharacter;
        bytes.remove_prefix(sequence.length);
    }
    return text;
}

}  // namespace shell
