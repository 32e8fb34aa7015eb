#include "shell/core/acl/invocation_key.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace shell {
namespace {

constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef";

TEST(InvocationKey, AcceptsOnlyLowerCaseHexOfAtLeast128Bits) {
    EXPECT_TRUE(InvocationKey::from_hex(kKey).has_value());
    EXPECT_TRUE(InvocationKey::from_hex(std::string(kKey) + std::string(kKey)).has_value());
    EXPECT_FALSE(InvocationKey::from_hex(kKey.substr(1)).has_value());
    EXPECT_FALSE(InvocationKey::from_hex("").has_value());
    EXPECT_FALSE(InvocationKey::from_hex("0123456789ABCDEF0123456789abcdef").has_value());
    EXPECT_FALSE(InvocationKey::from_hex("0123456789abcdef0123456789abcdeg").has_value());
    EXPECT_FALSE(InvocationKey::from_hex("0123456789abcdef 0123456789abcdef").has_value());
}

TEST(InvocationKey, MatchesOnlyTheWholeKey) {
    const InvocationKey key = *InvocationKey::from_hex(kKey);
    EXPECT_EQ(key.hex(), kKey);
    EXPECT_TRUE(key.matches(kKey));
    EXPECT_FALSE(key.matches(""));
    EXPECT_FALSE(key.matches(kKey.substr(0, kKey.size() - 1)));
    EXPECT_FALSE(key.matches(std::string(kKey) + "0"));
    EXPECT_FALSE(key.matches("1123456789abcdef0123456789abcdef"));
    EXPECT_FALSE(key.matches("0123456789abcdef0123456789abcdee"));
    EXPECT_FALSE(key.matches("0123456789ABCDEF0123456789ABCDEF"));
}

}  // namespace
}  // namespace shell
