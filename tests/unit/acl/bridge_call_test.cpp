#include "shell/core/acl/bridge_call.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace shell {
namespace {

using namespace std::string_view_literals;

// A message nested `levels` deep: itself, "args", and arrays inside.
std::string nested(int levels) {
    const auto arrays = static_cast<std::size_t>(levels - 2);
    return std::string(R"({"cmd":"x","callback":1,"key":"k","args":{"a":)") +
           std::string(arrays, '[') + std::string(arrays, ']') + "}}";
}

TEST(BridgeCall, ReadsAWellFormedCall) {
    const auto call = parse_bridge_call(
        R"({"cmd":"window:set-title","callback":4294967295,"args":{"title":"Ahoj"},)"
        R"("headers":{"Channel-Id":"12","accept":"x"},"key":"abc","extra":[1,2]})");
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->command, "window:set-title");
    EXPECT_EQ(call->id, CallId(std::uint32_t{4294967295}));
    EXPECT_EQ(call->args, nlohmann::json({{"title", "Ahoj"}}));
    EXPECT_EQ(call->headers.size(), 2U);
    EXPECT_EQ(call->headers.at("channel-id"), "12");
    EXPECT_EQ(call->headers.at("accept"), "x");
    EXPECT_EQ(call->key, "abc");
}

TEST(BridgeCall, OptionalMembersDefaultToEmptyAndIdsMayBeStrings) {
    const auto call = parse_bridge_call(R"({"cmd":"greet","callback":"c-1","key":""})");
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->id, CallId(std::string("c-1")));
    EXPECT_EQ(call->args, nlohmann::json::object());
    EXPECT_TRUE(call->headers.empty());
    EXPECT_EQ(call->key, "");
}

TEST(BridgeCall, KeepsTheCommandNameExactlyAsSent) {
    const auto call =
        parse_bridge_call(R"({"cmd":" Window:Show\u2028</x>","callback":0,"key":"k"})");
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->command, " Window:Show\xE2\x80\xA8</x>");
}

// A well-formed call exactly `size` bytes long.
std::string sized(std::size_t size) {
    const std::string frame = R"({"cmd":"x","callback":1,"key":"k","args":{"a":""}})";
    std::string message = frame;
    message.insert(frame.size() - 3, size - frame.size(), 'x');
    return message;
}

TEST(BridgeCall, NestingAndLengthUpToTheLimitsAreAccepted) {
    EXPECT_TRUE(parse_bridge_call(nested(kMaxCallDepth)).has_value());
    ASSERT_EQ(sized(kMaxCallMessageBytes).size(), kMaxCallMessageBytes);
    EXPECT_TRUE(parse_bridge_call(sized(kMaxCallMessageBytes)).has_value());
}

TEST(BridgeCall, MalformedMessagesAreDropped) {
    const std::string cases[] = {
        "",
        "not json",
        "[]",
        "\"text\"",
        "{}",
        R"({"cmd":"x","callback":1,"key":"k")",
        R"({"cmd":"x","callback":1,"key":"k"} trailing)",
        R"({"callback":1,"key":"k"})",
        R"({"cmd":1,"callback":1,"key":"k"})",
        R"({"cmd":"","callback":1,"key":"k"})",
        R"({"cmd":null,"callback":1,"key":"k"})",
        R"({"cmd":"x","key":"k"})",
        R"({"cmd":"x","callback":-1,"key":"k"})",
        R"({"cmd":"x","callback":4294967296,"key":"k"})",
        R"({"cmd":"x","callback":18446744073709551616,"key":"k"})",
        R"({"cmd":"x","callback":1.5,"key":"k"})",
        R"({"cmd":"x","callback":1e3,"key":"k"})",
        R"({"cmd":"x","callback":null,"key":"k"})",
        R"({"cmd":"x","callback":true,"key":"k"})",
        R"({"cmd":"x","callback":[1],"key":"k"})",
        R"({"cmd":"x","callback":1})",
        R"({"cmd":"x","callback":1,"key":5})",
        R"({"cmd":"x","callback":1,"key":"k","args":[]})",
        R"({"cmd":"x","callback":1,"key":"k","args":"a=1"})",
        R"({"cmd":"x","callback":1,"key":"k","args":null})",
        R"({"cmd":"x","callback":1,"key":"k","headers":[]})",
        R"({"cmd":"x","callback":1,"key":"k","headers":"channel-id: 1"})",
        R"({"cmd":"x","callback":1,"key":"k","headers":{"channel-id":1}})",
        R"({"cmd":"x","callback":1,"key":"k","headers":{"channel-id":null}})",
        R"({"cmd":"x","callback":1,"key":"k","headers":{"a":{"b":"c"}}})",
        R"({"cmd":"x","callback":1,"key":"k","headers":{"Channel-Id":"1","channel-id":"2"}})",
        "{\"cmd\":\"\xC3\x28\",\"callback\":1,\"key\":\"k\"}",
        std::string("{\"cmd\":\"a\0b\",\"callback\":1,\"key\":\"k\"}"sv),
        nested(kMaxCallDepth + 1),
        nested(100000),
        sized(kMaxCallMessageBytes + 1),
    };
    for (const auto& message : cases) {
        EXPECT_FALSE(parse_bridge_call(message).has_value()) << message.substr(0, 120);
    }
}

}  // namespace
}  // namespace shell
