/*
 * Parses a version by cutting the optional parts off the end and then reading the three numbers
 * that remain. Build metadata goes first, then the pre-release, and both pass through the same
 * identifier check. The first failing step ends the parse, so the caller gets either a complete
 * version or one message.
 */
#include "shell/core/parse/semantic_version.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace shell {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_identifier_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool is_numeric(std::string_view text) { return std::all_of(text.begin(), text.end(), is_digit); }

// The name only serves the error messages. A lone "0" is accepted, while "01" is refused.
Result<std::uint64_t> parse_number(std::string_view text, const char* name) {
    const std::string what = std::string(name) + " version";
    if (text.empty()) return fail("missing " + what);
    if (!is_numeric(text)) return fail(what + " is not a number");
    if (text.size() > 1 && text[0] == '0') return fail(what + " has a leading zero");
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (const char c : text) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // This is value * 10 + digit > kMax rearranged so that the test itself cannot wrap.
        if (value > (kMax - digit) / 10) return fail(what + " is too large");
        value = value * 10 + digit;
    }
    return value;
}

// Dot-separated, non-empty identifiers of [0-9A-Za-z-]; in a pre-release, a
// numeric identifier has no leading zero.
Status check_identifiers(std::string_view text, bool pre_release) {
    const std::string what = pre_release ? "pre-release" : "build metadata";
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string_view identifier =
            text.substr(start, dot == std::string_view::npos ? dot : dot - start);
        // Catches a leading, trailing or doubled dot, and also an empty part as in "1.0.0-".
        if (identifier.empty()) return fail("empty " + what + " identifier");
        if (!std::all_of(identifier.begin(), identifier.end(), is_identifier_char)) {
            return fail("invalid character in " + what);
        }
        // Refuses "01" but lets "0" and "0a" through; build metadata may contain "01".
        if (pre_release && identifier.size() > 1 && identifier[0] == '0' &&
            is_numeric(identifier)) {
            return fail("numeric pre-release identifier has a leading zero");
        }
        if (dot == std::string_view::npos) return ok();
        start = dot + 1;
    }
}

}  // namespace

Result<SemanticVersion> parse_semantic_version(std::string_view text) {
    SemanticVersion version;

    // The plus sign must be handled before the hyphen: in "1.0.0+a-b" the hyphen belongs to the
    // build metadata, and there is no pre-release.
    const std::size_t plus = text.find('+');
    if (plus != std::string_view::npos) {
        const std::string_view build = text.substr(plus + 1);
        VELINOR_TRY(check_identifiers(build, false));
        version.build = build;
        text = text.substr(0, plus);
    }
    // Splitting at the first hyphen leaves later ones to the identifiers, so "1.0.0-x-y" has the
    // pre-release "x-y".
    const std::size_t hyphen = text.find('-');
    if (hyphen != std::string_view::npos) {
        const std::string_view pre_release = text.substr(hyphen + 1);
        VELINOR_TRY(check_identifiers(pre_release, true));
        version.pre_release = pre_release;
        text = text.substr(0, hyphen);
    }

    std::uint64_t* const fields[] = {&version.major, &version.minor, &version.patch};
    const char* const names[] = {"major", "minor", "patch"};
    for (std::size_t i = 0; i < 3; ++i) {
        const bool last = i == 2;
        const std::size_t dot = text.find('.');
        if (!last && dot == std::string_view::npos) return fail("expected major.minor.patch");
        VELINOR_TRY_ASSIGN(auto number, parse_number(last ? text : text.substr(0, dot), names[i]));
        *fields[i] = number;
        if (!last) text.remove_prefix(dot + 1);
    }
    return version;
}

}  // namespace shell
