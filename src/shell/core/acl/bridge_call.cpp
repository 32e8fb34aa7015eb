/*
 * Turns a page's message text into a BridgeCall in stages, giving up with an empty result at the
 * first thing wrong: size, then syntax and depth, then the three required members, then the two
 * optional ones. The helper member hands out pointers into the parsed document, so the document
 * has to stay alive until the call is filled.
 */
#include "shell/core/acl/bridge_call.h"

#include <limits>

#include "shell/core/parse/ascii_case.h"

namespace shell {

namespace {

using nlohmann::json;

// -1 and 1.0 parse as signed and floating-point numbers and are refused; 4294967295 passes,
// 4294967296 does not.
std::optional<CallId> call_id_of(const json& value) {
    if (value.is_string()) return CallId(value.get_ref<const std::string&>());
    if (!value.is_number_unsigned()) return std::nullopt;
    const auto number = value.get<std::uint64_t>();
    if (number > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return CallId(static_cast<std::uint32_t>(number));
}

bool read_headers(const json& value, BridgeCall& call) {
    if (!value.is_object()) return false;
    for (const auto& [name, header] : value.items()) {
        if (!header.is_string()) return false;
        const std::string& text = header.get_ref<const std::string&>();
        // Lower-casing comes before the insert, so "X-A" and "x-a" collide and fail the message
        // instead of one silently winning.
        if (!call.headers.emplace(ascii_lowercase(name), text).second) return false;
    }
    return true;
}

// Null means the member is absent; a member holding JSON null gives a non-null pointer, which the
// callers' type checks then refuse.
const json* member(const json& object, std::string_view name) {
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

}  // namespace

std::optional<BridgeCall> parse_bridge_call(std::string_view text) {
    if (text.size() > kMaxCallMessageBytes) return std::nullopt;
    bool too_deep = false;
    // A container starting at depth d is the (d+1)th level; returning false
    // leaves it out instead of building it.
    const json::parser_callback_t depth_guard = [&too_deep](int depth, json::parse_event_t event,
                                                            json&) {
        const bool opens =
            event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
        // The outermost container has depth 0, so depth 31 is the last one let in and depth 32
        // sets the flag.
        if (!opens || depth < kMaxCallDepth) return true;
        too_deep = true;
        return false;
    };
    json message = json::parse(text, depth_guard, /*allow_exceptions=*/false);
    // Leaving a container out does not make the parse fail, so too_deep is tested by itself; a
    // syntax error shows as a discarded value because exceptions are off.
    if (too_deep || message.is_discarded() || !message.is_object()) return std::nullopt;

    const json* command = member(message, "cmd");
    const json* id = member(message, "callback");
    const json* key = member(message, "key");
    if (!command || !command->is_string() || command->get_ref<const std::string&>().empty() ||
        !id || !key || !key->is_string()) {
        return std::nullopt;
    }
    auto call_id = call_id_of(*id);
    if (!call_id) return std::nullopt;

    BridgeCall call{.command = command->get_ref<const std::string&>(),
                    .id = std::move(*call_id),
                    .args = json::object(),
                    .headers = {},
                    .key = key->get_ref<const std::string&>()};
    if (const auto args = message.find("args"); args != message.end()) {
        if (!args->is_object()) return std::nullopt;
        // Moving args out is why message is not const; command and key were already copied.
        call.args = std::move(*args);
    }
    if (const json* headers = member(message, "headers");
        headers && !read_headers(*headers, call)) {
        return std::nullopt;
    }
    return call;
}

}  // namespace shell
