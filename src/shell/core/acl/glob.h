// Glob patterns for labels and URL parts: "*" stands for any run of
// characters, possibly empty; every other character stands for itself,
// compared exactly.
#pragma once

#include <string_view>

namespace shell {

inline constexpr char kGlobWildcard = '*';

// At worst pattern length × text length steps; no recursion.
bool glob_matches(std::string_view pattern, std::string_view text);

}  // namespace shell
