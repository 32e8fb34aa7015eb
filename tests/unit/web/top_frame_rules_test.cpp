#include "shell/core/web/top_frame_rules.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>

namespace shell {
namespace {

// Whether the rules block a top-frame document at that (canonical) address,
// read as the engine reads them: in order, each matching rule blocking or
// undoing the blocks before it. The patterns' syntax is a subset of
// ECMAScript's, matched without regard to case.
bool blocked(const nlohmann::json& rules, const std::string& address) {
    bool blocked = false;
    for (const auto& rule : rules) {
        const auto& trigger = rule.at("trigger");
        EXPECT_EQ(trigger.at("resource-type"), nlohmann::json::array({"document"}));
        EXPECT_EQ(trigger.at("load-context"), nlohmann::json::array({"top-frame"}));
        const std::regex pattern(trigger.at("url-filter").get<std::string>(),
                                 std::regex::ECMAScript | std::regex::icase);
        if (!std::regex_search(address, pattern)) continue;
        const std::string type = rule.at("action").at("type");
        if (type == "block") blocked = true;
        if (type == "ignore-previous-rules") blocked = false;
    }
    return blocked;
}

TEST(TopFrameRules, LetThroughOnlyHttpsPagesOnTheHosts) {
    const auto rules = nlohmann::json::parse(top_frame_rule_list({"velinor.sk", "www.velinor.sk"}));
    ASSERT_TRUE(rules.is_array());
    const struct {
        const char* address;
        bool blocked;
    } cases[] = {
        {"https://www.velinor.sk/documents/create", false},
        {"https://velinor.sk/", false},
        {"https://www.velinor.sk:8443/documents", false},
        {"https://user:secret@www.velinor.sk/path?q=1#part", false},
        {"HTTPS://WWW.VELINOR.SK/", false},
        {"http://www.velinor.sk/", true},
        {"https://other.example.org/", true},
        {"https://app.velinor.sk/", true},
        {"https://wwwxvelinor.sk/", true},
        {"https://www.velinor.sk.example.org/", true},
        {"https://www.velinor.sk@example.org/", true},
        {"https://example.org/https://www.velinor.sk/", true},
        {"https://example.org/?u=https://velinor.sk/", true},
        {"https://velinor.sk:80x/", true},
        // What is neither http nor https sends nothing; the policy judges it.
        {"data:text/html,x", false},
        {"blob:https://www.velinor.sk/0b7c", false},
        {"about:blank", false},
        {"velinor://localhost/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(blocked(rules, c.address), c.blocked) << c.address;
}

TEST(TopFrameRules, TakeEveryCharacterOfAHostLiterally) {
    const auto rules = nlohmann::json::parse(top_frame_rule_list({"[::1]", "10.0.0.1"}));
    EXPECT_FALSE(blocked(rules, "https://[::1]:8443/"));
    EXPECT_FALSE(blocked(rules, "https://10.0.0.1/"));
    EXPECT_TRUE(blocked(rules, "https://10a0b0c1/"));
    EXPECT_TRUE(blocked(rules, "https://1/"));
}

TEST(TopFrameRules, AreNoneWithoutHosts) {
    EXPECT_EQ(nlohmann::json::parse(top_frame_rule_list({})), nlohmann::json::array());
}

}  // namespace
}  // namespace shell
