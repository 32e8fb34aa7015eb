#include "shell/core/assets/percent_decoding.h"

#include <cstdint>

namespace shell {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The shape of a well-formed sequence that starts with `lead`: its length
// and the range its second byte must lie in; later bytes are 80..BF.
struct SequenceShape {
    std::size_t length;
    std::uint8_t second_min;
    std::uint8_t second_max;
};

SequenceShape shape_of(std::uint8_t lead) {
    if (lead < 0x80) return {1, 0, 0};
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

}  // namespace

std::string repair_utf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const SequenceShape shape = shape_of(static_cast<std::uint8_t>(bytes[i]));
        if (shape.length == 0) {
            text += kReplacementCharacter;
            ++i;
            continue;
        }
        std::size_t valid = 1;
        while (valid < shape.length && i + valid < bytes.size()) {
            const auto byte = static_cast<std::uint8_t>(bytes[i + valid]);
            const std::uint8_t min = valid == 1 ? shape.second_min : 0x80;
            const std::uint8_t max = valid == 1 ? shape.second_max : 0xBF;
            if (byte < min || byte > max) break;
            ++valid;
        }
        if (valid == shape.length) {
            text += bytes.substr(i, valid);
        } else {
            text += kReplacementCharacter;
        }
        i += valid;
    }
    return text;
}

std::string percent_decode_lossy(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
            hex_value(text[i + 2]) >= 0) {
            bytes += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return repair_utf8(bytes);
}

}  // namespace shell
