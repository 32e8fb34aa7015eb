/*
 * Judges calls and turns the verdict into reply text. The path runs from answer, which parses the
 * message, through judge, which works out the calling site, searches the grants and picks the
 * outcome, and back to answer, which maps that outcome to a reply or to silence. The mutex is held
 * for the whole of judge, while parsing and reply building happen outside it.
 */
#include "shell/core/acl/gate.h"

#include <limits>
#include <utility>

#include "shell/core/acl/bridge_reply.h"
#include "shell/core/acl/command_name.h"

namespace shell {

namespace {

constexpr std::string_view kMissingChannel = "missing channel id header";
constexpr std::string_view kDataNotFound = "data not found";

Failed refusal(std::string_view command) {
    return Failed{std::string("Command ").append(command).append(" not allowed by ACL")};
}

Failed not_found(std::string_view command) {
    return Failed{std::string("Command ").append(command).append(" not found")};
}

// Digits only: no sign, no blanks, at most the 32-bit range.
std::optional<std::uint32_t> parse_channel_id(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so value fits 32 bits before the next multiplication and the
        // 64-bit sum cannot wrap. "4294967295" passes; "4294967296" fails on its last digit.
        if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

void append_scope(ScopeValues& into, const ScopeValues& values) {
    into.allowed.insert(into.allowed.end(), values.allowed.begin(), values.allowed.end());
    into.denied.insert(into.denied.end(), values.denied.begin(), values.denied.end());
}

// Gathers scope values from each applying allowance, then from the group. Duplicates are kept: two
// grants sharing a scope key contribute its values twice.
RunCommand run_order(std::string_view command, std::string_view group, const GrantSearch& search,
                     const GrantTables& tables) {
    RunCommand run{.command = std::string(command), .scopes = {}};
    for (const Grant* grant : search.allowing) {
        if (!grant->scope_key) continue;
        if (const auto scope = tables.command_scopes.find(*grant->scope_key);
            scope != tables.command_scopes.end()) {
            append_scope(run.scopes, scope->second);
        }
    }
    if (const auto global = tables.global_scopes.find(group);
        global != tables.global_scopes.end()) {
        append_scope(run.scopes, global->second);
    }
    return run;
}

}  // namespace

Gate::Gate(PermissionAuthority authority, InvocationKey key, LocalPageRules local_pages)
    : authority_(std::move(authority)),
      key_(std::move(key)),
      local_pages_(std::move(local_pages)) {}

Outcome Gate::judge(const BridgeCall& call, const CallSource& source) {
    const std::lock_guard lock(mutex_);
    if (!key_.matches(call.key)) return NoAnswer{};

    // Starts as neither local nor with a page; an address that does not parse leaves it so, and
    // then no grant can apply.
    CallSite site{.window_label = source.window_label,
                  .webview_label = source.webview_label,
                  .page = std::nullopt,
                  .local = false};
    if (auto page = parse_url(source.page_url)) {
        // Classification has to come before the next line, which moves the page's content into
        // site.
        site.local = is_local_page(*page, local_pages_);
        site.page = std::move(*page);
    }

    const GrantTables& tables = authority_.grants;
    const GrantSearch search = search_grants(tables, call.command, site);
    const CommandName name = split_command_name(call.command);

    // Must precede the refusal below, or a local page calling an ungranted program command would
    // be told "not allowed" instead of "not found".
    if (name.program && site.local && !tables.program_commands_need_grants) {
        return not_found(call.command);
    }
    // Ahead of the refusal too, so the search result has no say over the fetch.
    if (call.command == kChannelDataFetch) return fetch_channel_data(call);
    if (!search.allows()) return refusal(call.command);
    if (name.program) return not_found(call.command);
    return run_order(call.command, name.group, search, tables);
}

// Runs with mutex_ already held by judge, so it must not lock it again.
Outcome Gate::fetch_channel_data(const BridgeCall& call) {
    const auto header = call.headers.find(kChannelIdHeader);
    if (header == call.headers.end()) return Failed{std::string(kMissingChannel)};
    const auto channel = parse_channel_id(header->second);
    if (!channel) return Failed{std::string(kMissingChannel)};
    // extract removes the entry and hands over its node, so the text is moved rather than copied
    // and a second fetch finds nothing.
    auto buffered = channel_data_.extract(*channel);
    if (buffered.empty()) return Failed{std::string(kDataNotFound)};
    return Delivered{std::move(buffered.mapped())};
}

std::optional<std::string> Gate::answer(std::string_view message, const CallSource& source) {
    auto call = parse_bridge_call(message);
    if (!call) return std::nullopt;
    Outcome outcome = judge(*call, source);
    if (std::holds_alternative<NoAnswer>(outcome)) return std::nullopt;
    if (auto* failed = std::get_if<Failed>(&outcome)) {
        return reply_json(BridgeReply{std::move(call->id), std::move(failed->text)});
    }
    if (auto* delivered = std::get_if<Delivered>(&outcome)) {
        // The json wrapper selects the result alternative; a bare string would pick the failure
        // one and go out as an error.
        return reply_json(BridgeReply{std::move(call->id), nlohmann::json(delivered->data)});
    }
    return reply_json(BridgeReply{std::move(call->id), not_found(call->command).text});
}

}  // namespace shell
