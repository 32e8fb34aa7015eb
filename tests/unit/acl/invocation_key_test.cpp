/*
 * Pins down which texts and bytes become an InvocationKey, what its hex form looks like and which
 * texts match it. A key comes from hex text, from bytes already at hand or from a generator passed
 * in, and each way can refuse. The tests share one 32-digit hex key and vary it slightly, so that
 * a rule about length, letter case or position shows up in a line of its own.
 */
#include "shell/core/acl/invocation_key.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace shell {
namespace {

constexpr std::string_view kHexKey = "0123456789abcdef0123456789abcdef";

TEST(InvocationKey, AcceptsOnlyLowerCaseHexOfAtLeast128Bits) {
    EXPECT_TRUE(InvocationKey::from_hex(kHexKey).has_value());
    EXPECT_TRUE(InvocationKey::from_hex(std::string(kHexKey) + std::string(kHexKey)).has_value());
    // Drops the first digit and leaves 31, one short of the 32 digits that 128 bits take.
    EXPECT_FALSE(InvocationKey::from_hex(kHexKey.substr(1)).has_value());
    EXPECT_FALSE(InvocationKey::from_hex("").has_value());
    EXPECT_FALSE(InvocationKey::from_hex("0123456789ABCDEF0123456789abcdef").has_value());
    EXPECT_FALSE(InvocationKey::from_hex("0123456789abcdef0123456789abcdeg").has_value());
    EXPECT_FALSE(InvocationKey::from_hex("0123456789abcdef 0123456789abcdef").has_value());
}

TEST(InvocationKey, MatchesOnlyTheWholeKey) {
    const InvocationKey key = *InvocationKey::from_hex(kHexKey);
    EXPECT_EQ(key.hex(), kHexKey);
    EXPECT_TRUE(key.matches(kHexKey));
    EXPECT_FALSE(key.matches(""));
    EXPECT_FALSE(key.matches(kHexKey.substr(0, kHexKey.size() - 1)));
    EXPECT_FALSE(key.matches(std::string(kHexKey) + "0"));
    // Differs from the key in its first digit only and the next text in its last only, so a
    // comparison that skips either end fails here.
    EXPECT_FALSE(key.matches("1123456789abcdef0123456789abcdef"));
    EXPECT_FALSE(key.matches("0123456789abcdef0123456789abcdee"));
    EXPECT_FALSE(key.matches("0123456789ABCDEF0123456789ABCDEF"));
}

TEST(InvocationKey, WritesDrawnBytesAsLowerCaseHexAndRefusesTooFew) {
    const std::uint8_t bytes[16] = {0x00, 0x01, 0x7f, 0x80, 0xab, 0xcd, 0xef, 0xff,
                                    0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x9a};
    const auto key = InvocationKey::from_bytes(bytes);
    ASSERT_TRUE(key.has_value());
    // The leading 00 and 01 show that each byte gives two digits, zeros included.
    EXPECT_EQ(key->hex(), "00017f80abcdefff102030405060709a");
    EXPECT_FALSE(InvocationKey::from_bytes(std::span(bytes).first(15)).has_value());
}

TEST(InvocationKey, DrawsItsBytesFromTheGeneratorItIsGiven) {
    std::size_t asked = 0;
    const auto key = InvocationKey::draw([&](std::span<std::uint8_t> bytes) {
        asked = bytes.size();
        // Byte i holds the value i, so the expected text also proves that the order is kept.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
        return ok();
    });
    ASSERT_TRUE(key.has_value()) << key.error().text;
    EXPECT_EQ(asked, InvocationKey::kBytes);
    EXPECT_EQ(key->hex(), "000102030405060708090a0b0c0d0e0f");

    // The generator's own reason must survive, behind a prefix that says what was being attempted.
    const auto refused =
        InvocationKey::draw([](std::span<std::uint8_t>) { return Status(fail("no entropy")); });
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().text, "cannot draw the invocation key: no entropy");
}

}  // namespace
}  // namespace shell
