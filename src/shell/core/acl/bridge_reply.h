// The script bridge's reply to a call, and its wire text (JSON):
//
//   {"callback": <call id>, "ok": true, "value": <result>}
//   {"callback": <call id>, "ok": false, "error": "<failure text>"}
//
// The text is safe to embed in a script element or a script source as it
// stands: it is pure ASCII (U+2028 and U+2029 among the escaped characters),
// and every "<" is escaped, so it cannot close the element or open a comment.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "shell/core/acl/bridge_call.h"

namespace shell {

struct BridgeReply {
    CallId id;
    std::variant<nlohmann::json, std::string> outcome;  // the result, or the failure text
};

std::string reply_json(const BridgeReply& reply);

}  // namespace shell
