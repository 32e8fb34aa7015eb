#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "shell/core/parse/url.h"
#include "url_test_support.h"

namespace shell {
namespace {

using namespace std::string_view_literals;
using url_test::parse_or_fail;

TEST(UrlHostileInput, RejectedWithAReason) {
    struct Case {
        std::string_view input;
        std::string_view reason;
    };
    const Case cases[] = {
        {"", "missing scheme"},
        {" \t\n\x01 ", "missing scheme"},
        {"www.velinor.sk", "missing scheme"},
        {"/documents/create", "missing scheme"},
        {"//www.velinor.sk/", "missing scheme"},
        {"://www.velinor.sk/", "missing scheme"},
        {"1https://www.velinor.sk/", "missing scheme"},
        {"ht tps://www.velinor.sk/", "missing scheme"},
        {"h\xC3\xA9:x", "missing scheme"},
        {"ht\0tps://www.velinor.sk/x"sv, "missing scheme"},
        {"https", "missing scheme"},
        {"https:", "missing host"},
        {"https://", "missing host"},
        {"https:///", "missing host"},
        {"https://?q", "missing host"},
        {"https://:443/", "missing host"},
        {"foo://:80/", "missing host"},
        {"https://user@/", "missing host"},
        {"https://user:pass@", "missing host"},
        {"https://www.velinor.sk:65536/", "port"},
        {"https://www.velinor.sk:99999999999999999999999/", "port"},
        {"https://www.velinor.sk:18446744073709551696/", "port"},
        {"https://www.velinor.sk:-1/", "port"},
        {"https://www.velinor.sk:8a/", "port"},
        {"https://www.velinor.sk:443:443/", "port"},
        {"https://www.velinor.sk: 443/", "port"},
        {"file://host:80/", "forbidden"},
        {"https://www.velinor.sk\0.evil.example/"sv, "forbidden"},
        {"https://www.velinor.sk/\xFF", "UTF-8"},
        {"https://www.velinor.sk/\xC3", "UTF-8"},
        {"https://www.velinor.sk/\xC0\xAF", "UTF-8"},
        {"https://www.velinor.sk/\xE0\x80\xAF", "UTF-8"},
        {"https://www.velinor.sk/\xF0\x82\x82\xAC", "UTF-8"},
        {"https://www.velinor.sk/\xED\xA0\x80", "UTF-8"},
        {"https://www.velinor.sk/\xF4\x90\x80\x80", "UTF-8"},
        {"https://www.velinor.sk/\x80", "UTF-8"},
        {"https://www.velin\xF0\x9F"
         "or.sk/",
         "UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.input));
        const auto url = parse_url(c.input);
        ASSERT_FALSE(url.has_value()) << url->to_string();
        EXPECT_NE(url.error().text.find(c.reason), std::string::npos) << url.error().text;
    }
}

TEST(UrlHostileInput, EmbeddedNulOutsideTheHostIsEncoded) {
    const Url url = parse_or_fail("\0https://www.velinor.sk/a\0b?c\0d#e\0f\0"sv);
    EXPECT_EQ(url.to_string(), "https://www.velinor.sk/a%00b?c%00d#e%00f");
}

TEST(UrlHostileInput, LengthLimit) {
    const std::string prefix = "https://www.velinor.sk/";
    std::string longest = prefix + std::string(kMaxUrlLength - prefix.size(), 'a');
    const auto parsed = parse_url(longest);
    ASSERT_TRUE(parsed.has_value()) << parsed.error().text;
    EXPECT_EQ(parsed->path.size(), kMaxUrlLength - prefix.size() + 1);

    longest += 'a';
    const auto too_long = parse_url(longest);
    ASSERT_FALSE(too_long.has_value());
    EXPECT_EQ(too_long.error().text, "URL too long");
}

TEST(UrlHostileInput, ManyDotSegmentsAndDelimiters) {
    std::string climbing = "https://www.velinor.sk";
    for (int i = 0; i < 100000; ++i) climbing += "/..";
    climbing += "/x";
    EXPECT_EQ(parse_or_fail(climbing).path, "/x");

    std::string at_signs = "https://";
    for (int i = 0; i < 10000; ++i) at_signs += "a@";
    at_signs += "www.velinor.sk/";
    const Url url = parse_or_fail(at_signs);
    ASSERT_TRUE(url.host.has_value());
    EXPECT_EQ(url.host->text, "www.velinor.sk");
    EXPECT_EQ(url.username.size(), 10000 + 9999 * 3);
}

TEST(UrlHostileInput, LongNonAsciiLabelsBounded) {
    std::string label;
    for (int i = 0; i < 1024; ++i) label += "\xC3\xBC";
    const Url url = parse_or_fail("https://" + label + ".sk/");
    ASSERT_TRUE(url.host.has_value());
    EXPECT_TRUE(url.host->text.starts_with("xn--"));

    const auto too_long = parse_url("https://" + label + "\xC3\xBC.sk/");
    ASSERT_FALSE(too_long.has_value());
    EXPECT_EQ(too_long.error().text, "domain label too long");

    // Each "a" inserts one U+0080.
    const std::string longest_ace = "xn--" + std::string(1024, 'a');
    EXPECT_EQ(parse_or_fail("https://" + longest_ace + "/").host->text, longest_ace);
    const auto ace_too_long = parse_url("https://" + longest_ace + "a/");
    ASSERT_FALSE(ace_too_long.has_value());
    EXPECT_EQ(ace_too_long.error().text, "Punycode label too long");

    // The widest code points push the Punycode deltas towards overflow.
    std::string wide;
    for (char32_t c = 0x10FFFF - 1023; c <= 0x10FFFF; ++c) {
        wide += static_cast<char>(0xF0 | (c >> 18));
        wide += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        wide += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        wide += static_cast<char>(0x80 | (c & 0x3F));
    }
    const Url wide_url = parse_or_fail("https://" + wide + "/");
    ASSERT_TRUE(wide_url.host.has_value());
    EXPECT_TRUE(wide_url.host->text.starts_with("xn--"));
}

}  // namespace
}  // namespace shell
