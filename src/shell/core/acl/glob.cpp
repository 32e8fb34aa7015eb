/*
 * Matches from left to right, remembering only the latest "*": on a mismatch it returns there and
 * lengthens that star's run by one.
 */
#include "shell/core/acl/glob.h"

#include <cstddef>

namespace shell {

bool glob_matches(std::string_view pattern, std::string_view text) {
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t star = std::string_view::npos;
    std::size_t resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == kGlobWildcard) {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            // Let the last "*" swallow one more character and retry from there.
            p = star + 1;
            // "a*bc" on "abbc": "b" matches, "c" fails at index 2, resume becomes 2, and "bc" then
            // matches to the end.
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == kGlobWildcard) ++p;
    return p == pattern.size();
}

}  // namespace shell
