// The content type the local origin sends for a file: the type read from
// the body's first bytes, except that the requested name's extension
// decides when the name ends in ".svg", when the body is not recognised, or
// when it reads as plain text. Extensions without a known type count as HTML.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace shell {

// The type for a file name's extension (compared without regard to case);
// "text/html" when the name has no extension or an unknown one.
std::string_view content_type_for_name(std::string_view name);

std::string_view choose_content_type(std::string_view requested_name,
                                     std::span<const std::uint8_t> body);

}  // namespace shell
