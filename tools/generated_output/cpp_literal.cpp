/*
 * Turns text and raw bytes into C++ source: a quoted literal in plain printable ASCII, or a braced
 * list of hex values.
 */
#include "generated_output/cpp_literal.h"

#include <cstddef>

namespace generated_output {
namespace {

constexpr std::size_t kBytesPerLine = 12;
constexpr std::string_view kHexDigits = "0123456789abcdef";

}  // namespace

std::string cpp_string_literal(std::string_view text) {
    std::string literal = "\"";
    for (const char c : text) {
        // Unsigned, so that bytes from 0x80 up do not turn negative in the comparisons and shifts
        // below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            literal += '\\';
            literal += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            // Octal escapes end after three digits, so a following digit stays itself.
            literal += '\\';
            // Three octal digits, highest first: byte 0xC5 (197) gives 3, 0 and 5, written as
            // \305.
            literal += static_cast<char>('0' + (byte >> 6));
            literal += static_cast<char>('0' + ((byte >> 3) & 7));
            literal += static_cast<char>('0' + (byte & 7));
        } else {
            literal += c;
        }
    }
    literal += '"';
    return literal;
}

std::string cpp_byte_array(std::span<const std::uint8_t> bytes) {
    std::string text = "{";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Breaks the line before elements 0, 12, 24 and so on.
        text += i % kBytesPerLine == 0 ? "\n    " : " ";
        text += "0x";
        text += kHexDigits[bytes[i] >> 4];
        text += kHexDigits[bytes[i] & 0xF];
        text += ',';
    }
    text += "\n}";
    return text;
}

}  // namespace generated_output
