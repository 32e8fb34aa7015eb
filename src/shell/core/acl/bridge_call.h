// The script bridge's call message, as a page sends it (JSON text):
//
//   {"cmd": "<command name>", "callback": <call id>, "args": {...},
//    "headers": {"<name>": "<value>", ...}, "key": "<invocation key>"}
//
// The call id is an unsigned 32-bit number or a string; the reply carries it
// back (bridge_reply.h). "args" and "headers" may be left out and then are
// empty; other members are ignored. Anything else — not JSON, not such an
// object, a member of the wrong type, an empty command name, nesting deeper
// than kMaxCallDepth, header names equal but for case, longer than
// kMaxCallMessageBytes — is malformed, and the bridge drops it without an
// answer, like a call with a wrong key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace shell {

// Levels of nested objects and arrays, the message itself being the first.
inline constexpr int kMaxCallDepth = 32;

// Longer messages are dropped unread. Merely taking a message in holds a
// main loop for time that grows with its length, so backends drop longer ones
// before they reach the native side wherever they can.
inline constexpr std::size_t kMaxCallMessageBytes = std::size_t{1} << 20;

using CallId = std::variant<std::uint32_t, std::string>;

struct BridgeCall {
    std::string command;  // exactly as sent
    CallId id;
    nlohmann::json args = nlohmann::json::object();
    std::map<std::string, std::string, std::less<>> headers;  // names in lower case
    std::string key;
};

// Absent when the message is malformed.
std::optional<BridgeCall> parse_bridge_call(std::string_view text);

}  // namespace shell
