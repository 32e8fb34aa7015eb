#include "shell/core/web/top_frame_rules.h"

#include <nlohmann/json.hpp>
#include <string_view>

namespace shell {

namespace {

// A host's characters stand for themselves in a rule's pattern once the
// pattern's own ('.', the brackets of an IPv6 address) are escaped.
std::string pattern_literal(const std::string& text) {
    constexpr std::string_view kSpecial = R"(\^$.|?*+()[]{})";
    std::string escaped;
    for (const char c : text) {
        if (kSpecial.find(c) != std::string_view::npos) escaped += '\\';
        escaped += c;
    }
    return escaped;
}

nlohmann::json top_frame_documents(const std::string& url_filter) {
    return {{"url-filter", url_filter},
            {"resource-type", {"document"}},
            {"load-context", {"top-frame"}}};
}

}  // namespace

std::string top_frame_rule_list(const std::vector<std::string>& hosts) {
    auto rules = nlohmann::json::array();
    if (hosts.empty()) return rules.dump();
    rules.push_back(
        {{"trigger", top_frame_documents("^https?://")}, {"action", {{"type", "block"}}}});
    for (const std::string& host : hosts) {
        // The engine's addresses are canonical: a path always follows the
        // host and its port.
        rules.push_back({{"trigger", top_frame_documents("^https://([^/]*@)?" +
                                                         pattern_literal(host) + "(:[0-9]+)?/")},
                         {"action", {{"type", "ignore-previous-rules"}}}});
    }
    return rules.dump();
}

}  // namespace shell
