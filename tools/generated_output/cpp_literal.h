// C++ literals for the generators' output. The text is plain ASCII whatever
// the bytes, and the same bytes always give the same text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace generated_output {

// `text` as a string literal, quotes included: printable ASCII stays, every
// other byte is octal-escaped.
std::string cpp_string_literal(std::string_view text);

// A byte array's initializer, braces included: "0x.." items, twelve to an
// indented line.
std::string cpp_byte_array(std::span<const std::uint8_t> bytes);

}  // namespace generated_output
