// Case folding of the ASCII letters alone, whatever the process's locale:
// every other byte, those of UTF-8 sequences included, stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace shell {

constexpr char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ascii_lowercase(std::string_view text);

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix);

}  // namespace shell
