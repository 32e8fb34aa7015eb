/*
 * Builds the reply text in two passes: the JSON library serialises to ASCII, then a scan replaces
 * each "<" by its escape, which a JSON reader turns back into "<".
 */
#include "shell/core/acl/bridge_reply.h"

namespace shell {

namespace {

using nlohmann::json;

constexpr std::string_view kEscapedLessThan = "\\u003c";

json id_json(const CallId& id) {
    return std::visit([](const auto& value) { return json(value); }, id);
}

}  // namespace

std::string reply_json(const BridgeReply& reply) {
    json message = json::object();
    message["callback"] = id_json(reply.id);
    // The variant's alternative decides, not the content: a result that is itself a JSON string
    // still goes out as a value.
    if (const auto* failure = std::get_if<std::string>(&reply.outcome)) {
        message["ok"] = false;
        message["error"] = *failure;
    } else {
        message["ok"] = true;
        message["value"] = std::get<json>(reply.outcome);
    }
    // Bytes that are not valid UTF-8 become the replacement character; the default handler would
    // throw.
    const std::string text =
        message.dump(-1, ' ', /*ensure_ascii=*/true, json::error_handler_t::replace);
    // Outside strings JSON holds no "<", so this escapes only string content.
    std::string safe;
    safe.reserve(text.size());
    for (const char c : text) {
        if (c == '<') {
            safe.append(kEscapedLessThan);
        } else {
            safe.push_back(c);
        }
    }
    return safe;
}

}  // namespace shell
