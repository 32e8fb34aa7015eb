#include "shell/core/parse/utf8.h"

#include <cstddef>

namespace shell::url_internal {
namespace {

constexpr char32_t kNoCodePoint = 0xFFFFFFFF;

// Decodes the sequence starting at bytes[pos], advances pos past it and
// returns the code point, or kNoCodePoint when the sequence is malformed.
char32_t next_code_point(std::string_view bytes, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(bytes[pos++]);
    if (lead < 0x80) return lead;

    std::size_t continuation_count = 0;
    char32_t code_point = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuation_count = 1;
        code_point = lead & 0x1Fu;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuation_count = 2;
        code_point = lead & 0x0Fu;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuation_count = 3;
        code_point = lead & 0x07u;
        minimum = 0x10000;
    } else {
        return kNoCodePoint;
    }

    for (std::size_t i = 0; i < continuation_count; ++i) {
        if (pos >= bytes.size()) return kNoCodePoint;
        const auto byte = static_cast<unsigned char>(bytes[pos++]);
        if ((byte & 0xC0u) != 0x80u) return kNoCodePoint;
        code_point = (code_point << 6) | (byte & 0x3Fu);
    }
    const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
    if (code_point < minimum || code_point > 0x10FFFF || surrogate) return kNoCodePoint;
    return code_point;
}

}  // namespace

std::optional<std::u32string> decode_utf8(std::string_view bytes) {
    std::u32string code_points;
    code_points.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const char32_t code_point = next_code_point(bytes, pos);
        if (code_point == kNoCodePoint) return std::nullopt;
        code_points.push_back(code_point);
    }
    return code_points;
}

bool is_valid_utf8(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        if (next_code_point(bytes, pos) == kNoCodePoint) return false;
    }
    return true;
}

}  // namespace shell::url_internal
