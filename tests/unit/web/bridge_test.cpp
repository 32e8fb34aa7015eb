#include "shell/core/web/bridge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "shell/core/acl/permission_authority.h"
#include "shell/core/parse/url.h"

namespace shell {
namespace {

constexpr std::string_view kTransport = "return function (id, message) {};";

LocalPageRules bridge_local_rules() {
    const Url origin = *parse_url("velinor://localhost/");
    return LocalPageRules{.local_origin = origin, .app_address = origin, .custom_protocols = {}};
}

std::string call_with(std::string_view key) {
    return R"({"cmd":"save-draft","callback":4,"key":")" + std::string(key) + R"(","headers":{}})";
}

// The page's script and the gate hold the one key drawn for the bridge: a
// call with it is answered, one with any other key is dropped.
TEST(Bridge, ThePageScriptCarriesTheKeyTheGateAccepts) {
    const auto bridge = Bridge::create(build_permission_authority(), bridge_local_rules(),
                                       kTransport, [](std::span<std::uint8_t> bytes) {
                                           for (auto& byte : bytes) byte = 0xa5;
                                           return ok();
                                       });
    ASSERT_TRUE(bridge) << bridge.error().text;
    const std::string other_key(32, 'a');
    const std::string drawn = "a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5";
    const std::string& script = (*bridge)->page_script();
    EXPECT_NE(script.find(drawn), std::string::npos);
    EXPECT_NE(script.find(kTransport), std::string::npos);
    const CallSource page{.window_label = "main",
                          .webview_label = "main",
                          .page_url = "velinor://localhost/index.html"};
    EXPECT_EQ((*bridge)->gate().answer(call_with(drawn), page),
              R"({"callback":4,"error":"Command save-draft not found","ok":false})");
    EXPECT_EQ((*bridge)->gate().answer(call_with(other_key), page), std::nullopt);
}

TEST(Bridge, IsNotMadeWithoutAKey) {
    const auto bridge =
        Bridge::create(build_permission_authority(), bridge_local_rules(), kTransport,
                       [](std::span<std::uint8_t>) { return Status(fail("no entropy")); });
    ASSERT_FALSE(bridge);
    EXPECT_EQ(bridge.error().text, "cannot draw the invocation key: no entropy");
}

}  // namespace
}  // namespace shell
