#include "shell/core/acl/bridge_reply.h"

#include <gtest/gtest.h>

#include <string>

namespace shell {
namespace {

TEST(BridgeReply, FailureAndResultWireForms) {
    EXPECT_EQ(reply_json({CallId(std::uint32_t{7}), std::string("data not found")}),
              R"({"callback":7,"error":"data not found","ok":false})");
    EXPECT_EQ(reply_json({CallId(std::string("c-1")), nlohmann::json({{"width", 1180}})}),
              R"({"callback":"c-1","ok":true,"value":{"width":1180}})");
    EXPECT_EQ(reply_json({CallId(std::uint32_t{4294967295}), nlohmann::json(nullptr)}),
              R"({"callback":4294967295,"ok":true,"value":null})");
}

TEST(BridgeReply, IsSafeToEmbedInAScriptAndReadsBackUnchanged) {
    const std::string hostile =
        "Command </script><script>x()</script><!-- \xE2\x80\xA8\xE2\x80\xA9"
        " \"quoted\" \\ \n not allowed by ACL";
    const std::string text = reply_json({CallId(std::string("</script>")), hostile});

    EXPECT_EQ(text.find("</"), std::string::npos);
    EXPECT_EQ(text.find("<!--"), std::string::npos);
    EXPECT_EQ(text.find('<'), std::string::npos);
    for (const char c : text) {
        EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F)
            << "byte " << static_cast<int>(static_cast<unsigned char>(c));
    }
    EXPECT_NE(text.find("\\u2028"), std::string::npos);
    EXPECT_NE(text.find("\\u2029"), std::string::npos);

    const auto read_back = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(read_back.is_discarded());
    EXPECT_EQ(read_back.at("error"), hostile);
    EXPECT_EQ(read_back.at("callback"), "</script>");
}

TEST(BridgeReply, InvalidUtf8InAFailureTextIsReplacedNotFatal) {
    const std::string text =
        reply_json({CallId(std::uint32_t{1}), std::string("bad \xC3\x28 byte")});
    const auto read_back = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(read_back.is_discarded());
    EXPECT_EQ(read_back.at("error"), "bad \xEF\xBF\xBD( byte");
}

}  // namespace
}  // namespace shell
