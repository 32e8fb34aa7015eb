// Shared checks for the URL tests: every URL that parses must serialise to a
// string that parses back to the same URL.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "shell/core/parse/url.h"

namespace shell::url_test {

inline void expect_round_trip(const Url& url) {
    const auto again = parse_url(url.to_string());
    ASSERT_TRUE(again.has_value()) << url.to_string() << ": " << again.error().text;
    EXPECT_EQ(*again, url) << url.to_string();
}

// Parses input, failing the test with the parser's error when it does not.
inline Url parse_or_fail(std::string_view input) {
    auto url = parse_url(input);
    if (!url) {
        ADD_FAILURE() << "parse failed: " << url.error().text;
        return {};
    }
    expect_round_trip(*url);
    return *url;
}

}  // namespace shell::url_test
