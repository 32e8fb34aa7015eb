#include "shell/core/parse/semantic_version.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace shell {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

TEST(SemanticVersion, ParsesValidVersions) {
    struct Case {
        std::string_view input;
        SemanticVersion expected;
    };
    const Case cases[] = {
        {"1.0.0", {1, 0, 0, "", ""}},
        {"0.0.0", {0, 0, 0, "", ""}},
        {"10.20.30", {10, 20, 30, "", ""}},
        {"18446744073709551615.0.18446744073709551615", {kMax, 0, kMax, "", ""}},
        {"1.0.0-alpha", {1, 0, 0, "alpha", ""}},
        {"1.0.0-alpha.1", {1, 0, 0, "alpha.1", ""}},
        {"1.0.0-0.3.7", {1, 0, 0, "0.3.7", ""}},
        {"1.0.0-x.7.z.92", {1, 0, 0, "x.7.z.92", ""}},
        {"1.0.0-x-y-z.--", {1, 0, 0, "x-y-z.--", ""}},
        {"1.0.0-0a.00a", {1, 0, 0, "0a.00a", ""}},
        {"1.0.0--1", {1, 0, 0, "-1", ""}},
        {"1.0.0+20130313144700", {1, 0, 0, "", "20130313144700"}},
        {"1.0.0+exp.sha.5114f85", {1, 0, 0, "", "exp.sha.5114f85"}},
        {"1.0.0+001.0", {1, 0, 0, "", "001.0"}},
        {"1.0.0-beta+exp.sha.5114f85", {1, 0, 0, "beta", "exp.sha.5114f85"}},
        {"1.0.0-rc.1+build-1", {1, 0, 0, "rc.1", "build-1"}},
        {"1.0.0+build-with-hyphen-1", {1, 0, 0, "", "build-with-hyphen-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const auto version = parse_semantic_version(c.input);
        ASSERT_TRUE(version.has_value()) << version.error().text;
        EXPECT_EQ(version->major, c.expected.major);
        EXPECT_EQ(version->minor, c.expected.minor);
        EXPECT_EQ(version->patch, c.expected.patch);
        EXPECT_EQ(version->pre_release, c.expected.pre_release);
        EXPECT_EQ(version->build, c.expected.build);
    }
}

TEST(SemanticVersion, RejectsMalformedVersions) {
    struct Case {
        std::string_view input;
        std::string_view reason;
    };
    const Case cases[] = {
        {"", "expected major.minor.patch"},
        {"1", "expected major.minor.patch"},
        {"1.0", "expected major.minor.patch"},
        {"1.0.", "missing patch"},
        {".0.0", "missing major"},
        {"1..0", "missing minor"},
        {"1.0.0.0", "patch version is not a number"},
        {"01.0.0", "major version has a leading zero"},
        {"1.00.0", "minor version has a leading zero"},
        {"1.0.01", "patch version has a leading zero"},
        {"18446744073709551616.0.0", "major version is too large"},
        {"1.99999999999999999999.0", "minor version is too large"},
        {"v1.0.0", "major version is not a number"},
        {"1.0.0 ", "patch version is not a number"},
        {" 1.0.0", "major version is not a number"},
        {"1.0.x", "patch version is not a number"},
        {"-1.0.0", "expected major.minor.patch"},
        {"1.0.0-", "empty pre-release identifier"},
        {"1.0.0-alpha..1", "empty pre-release identifier"},
        {"1.0.0-alpha.", "empty pre-release identifier"},
        {"1.0.0-01", "leading zero"},
        {"1.0.0-alpha.007", "leading zero"},
        {"1.0.0-al_pha", "invalid character in pre-release"},
        {"1.0.0-\xC3\xA9", "invalid character in pre-release"},
        {"1.0.0+", "empty build metadata identifier"},
        {"1.0.0+a..b", "empty build metadata identifier"},
        {"1.0.0+a+b", "invalid character in build metadata"},
        {"1.0.0+a b", "invalid character in build metadata"},
        {"1.0.0-rc.1+", "empty build metadata identifier"},
        {std::string_view("1.0.0\0", 6), "patch version is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.input));
        const auto version = parse_semantic_version(c.input);
        ASSERT_FALSE(version.has_value());
        EXPECT_NE(version.error().text.find(c.reason), std::string::npos) << version.error().text;
    }
}

}  // namespace
}  // namespace shell
