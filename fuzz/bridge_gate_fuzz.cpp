// Feeds arbitrary bridge messages, from arbitrary pages, to the wire parser
// and the gate holding the application's real permission authority. No call
// may ever run or receive data; every answer must be one of the fixed
// failure texts for its command, and a wrong key must get no answer.
//
// Input: one control byte, then the message. Control bits 0-1 pick the
// calling page (local, remote, custom-protocol host, or the next bytes up to
// a newline as the page's address); bit 2 puts the real key into the parsed
// call, so that inputs reach past the key check.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "shell/core/acl/bridge_call.h"
#include "shell/core/acl/command_name.h"
#include "shell/core/acl/gate.h"
#include "shell/core/acl/permission_authority.h"

namespace {

constexpr std::string_view kKey = "00112233445566778899aabbccddeeff";

const shell::LocalPageRules& local_rules() {
    static const shell::LocalPageRules rules = [] {
        const shell::Url origin = shell::parse_url("velinor://localhost/").value();
        return shell::LocalPageRules{
            .local_origin = origin, .app_address = origin, .custom_protocols = {"asset"}};
    }();
    return rules;
}

shell::Gate& gate() {
    static shell::Gate instance(shell::build_permission_authority(),
                                shell::InvocationKey::from_hex(kKey).value(), local_rules());
    return instance;
}

void require(bool condition) {
    if (!condition) std::abort();
}

bool is_local(std::string_view page) {
    const auto url = shell::parse_url(page);
    return url && shell::is_local_page(*url, local_rules());
}

// The only texts a page may ever get back from this application.
bool allowed_failure(std::string_view text, std::string_view command, bool local) {
    const std::string name(command);
    if (command == shell::kChannelDataFetch) {
        return text == "missing channel id header" || text == "data not found";
    }
    if (local && shell::split_command_name(command).program) {
        return text == "Command " + name + " not found";
    }
    return text == "Command " + name + " not allowed by ACL";
}

void check_answer(std::string_view message, const std::optional<shell::BridgeCall>& call,
                  const shell::CallSource& source, bool local) {
    const auto reply = gate().answer(message, source);
    if (!call || call->key != kKey) {
        require(!reply);
        return;
    }
    require(reply.has_value());
    const auto parsed = nlohmann::json::parse(*reply, nullptr, false);
    require(parsed.is_object());
    const auto ok = parsed.find("ok");
    const auto error = parsed.find("error");
    require(ok != parsed.end() && *ok == false && error != parsed.end() && error->is_string());
    require(allowed_failure(error->get_ref<const std::string&>(), call->command, local));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t control = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

    std::string_view page;
    switch (control & 3U) {
        case 0:
            page = "velinor://localhost/index.html";
            break;
        case 1:
            page = "https://www.velinor.sk/documents/create";
            break;
        case 2:
            page = "velinor://asset.localhost/x";
            break;
        default: {
            const auto end = rest.find('\n');
            page = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
    }
    const shell::CallSource source{
        .window_label = "widget", .webview_label = "widget", .page_url = page};
    const bool local = is_local(page);

    auto call = shell::parse_bridge_call(rest);
    check_answer(rest, call, source, local);
    if (!call) return 0;
    const bool right_key = (control & 4U) != 0;
    if (right_key) call->key = std::string(kKey);
    const shell::Outcome outcome = gate().judge(*call, source);
    if (call->key != kKey) {
        require(std::holds_alternative<shell::NoAnswer>(outcome));
        return 0;
    }
    const auto* failed = std::get_if<shell::Failed>(&outcome);
    require(failed != nullptr && allowed_failure(failed->text, call->command, local));
    return 0;
}
