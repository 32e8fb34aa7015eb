/*
 * Feeds hand-built calls to Gate::judge and Gate::answer and compares the Outcome, or the JSON
 * reply text, with an exact expectation. Small helpers build the inputs: a BridgeCall with
 * command, key and headers, a CallSource with page address and labels, and a Gate that takes over
 * a PermissionAuthority. The two table tests use the authority just as build_permission_authority
 * returns it. Tests about grants fill its tables first and then move it into the gate, because the
 * local variable no longer holds them afterwards. Error texts are compared word for word, so
 * changing a message in the gate breaks these tests.
 */
#include "shell/core/acl/gate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "shell/core/acl/command_name.h"
#include "shell/core/acl/permission_authority.h"

namespace shell {
namespace {

constexpr std::string_view kKey = "6b1f0c2e9a7d4435b8e0f1a2c3d4e5f6";
// Differs from kKey in the last digit alone and keeps its length and alphabet, so a mismatch comes
// from the value and not from the form of the key.
constexpr std::string_view kWrongKey = "6b1f0c2e9a7d4435b8e0f1a2c3d4e5f7";
constexpr std::string_view kLocalPage = "velinor://localhost/index.html";
constexpr std::string_view kRemotePage = "https://www.velinor.sk/documents/create";

// With one address as both origin and application address and no custom protocols, kLocalPage
// counts as local because it shares the scheme velinor and the host localhost. kRemotePage differs
// in both.
LocalPageRules local_rules() {
    const Url origin = *parse_url("velinor://localhost/");
    return LocalPageRules{.local_origin = origin, .app_address = origin, .custom_protocols = {}};
}

// The key is dereferenced unchecked, which holds because kKey has the 32 lower-case hex digits
// that from_hex demands.
std::unique_ptr<Gate> make_gate(PermissionAuthority authority) {
    return std::make_unique<Gate>(std::move(authority), *InvocationKey::from_hex(kKey),
                                  local_rules());
}

// The right key is the default, so a test that passes none is about the rules that apply after the
// key check. The fixed id is enough because the outcomes compared here do not show it.
BridgeCall call(std::string_view command, std::string_view key = kKey) {
    return BridgeCall{.command = std::string(command),
                      .id = CallId(std::uint32_t{1}),
                      .args = nlohmann::json::object(),
                      .headers = {},
                      .key = std::string(key)};
}

BridgeCall fetch(std::optional<std::string_view> channel) {
    BridgeCall fetch_call = call(kChannelDataFetch);
    // No value leaves the header out altogether, while an empty string still sends a header with
    // empty content. The channel number test covers both.
    if (channel) fetch_call.headers.emplace(kChannelIdHeader, *channel);
    return fetch_call;
}

// One label serves as window and webview label. The default matches the window pattern that
// grant() sets, so a test has to pass another label to miss a grant.
CallSource from(std::string_view page, std::string_view window = "widget") {
    return CallSource{.window_label = window, .webview_label = window, .page_url = page};
}

// A refusal means the access rules stopped the call. The not_found text below means the call
// passed them and then met no command of that name, so the two texts tell how far a call got.
Outcome refused(std::string_view command) {
    return Failed{"Command " + std::string(command) + " not allowed by ACL"};
}
Outcome not_found(std::string_view command) {
    return Failed{"Command " + std::string(command) + " not found"};
}
const Outcome kMissingChannel = Failed{"missing channel id header"};
const Outcome kNoData = Failed{"data not found"};

// The last line may use std::get without a test because the three other alternatives have been
// ruled out by then. Scopes are left out of the text.
std::string describe(const Outcome& outcome) {
    if (std::holds_alternative<NoAnswer>(outcome)) return "no answer";
    if (const auto* failed = std::get_if<Failed>(&outcome)) return "failure: " + failed->text;
    if (const auto* delivered = std::get_if<Delivered>(&outcome)) return "data: " + delivered->data;
    return "run " + std::get<RunCommand>(outcome).command;
}

// Two RunCommand outcomes naming the same command count as equal even when their scopes differ, so
// a test that cares about scopes has to compare them itself.
bool same(const Outcome& a, const Outcome& b) {
    return a.index() == b.index() && describe(a) == describe(b);
}

struct GateCase {
    std::string_view what;
    BridgeCall call;
    std::string_view page;
    Outcome expected;
};

TEST(Gate, EveryCallOfThisApplicationIsRefusedFailsOrGoesUnanswered) {
    // No grants are added, so a name with a colon is refused from either kind of page. A plain
    // name such as save-draft is refused from a remote page but passes from a local one and ends
    // as not found. A channel fetch skips these rules and fails on its header or its missing data,
    // whatever the page. A wrong key comes before all of this and yields no answer, even for a
    // fetch.
    const GateCase cases[] = {
        {"remote group command", call("window:show"), kRemotePage, refused("window:show")},
        {"remote read-only query from the window default set", call("window:is-visible"),
         kRemotePage, refused("window:is-visible")},
        {"remote listening for events", call("event:listen"), kRemotePage, refused("event:listen")},
        {"remote program command", call("save-draft"), kRemotePage, refused("save-draft")},
        {"local group command", call("window:hide"), kLocalPage, refused("window:hide")},
        {"local listening for events", call("event:listen"), kLocalPage, refused("event:listen")},
        {"local program command", call("save-draft"), kLocalPage, not_found("save-draft")},
        {"remote channel fetch without header", fetch(std::nullopt), kRemotePage, kMissingChannel},
        {"local channel fetch without header", fetch(std::nullopt), kLocalPage, kMissingChannel},
        {"remote channel fetch", fetch("7"), kRemotePage, kNoData},
        {"local channel fetch", fetch("7"), kLocalPage, kNoData},
        {"wrong key, remote group command", call("window:show", kWrongKey), kRemotePage,
         NoAnswer{}},
        {"wrong key, local program command", call("save-draft", kWrongKey), kLocalPage, NoAnswer{}},
        {"wrong key, channel fetch", call(kChannelDataFetch, ""), kLocalPage, NoAnswer{}},
        {"refusal repeats the name as sent", call("Window:Show"), kLocalPage,
         refused("Window:Show")},
        {"unknown group", call("fs:read-file"), kLocalPage, refused("fs:read-file")},
        {"empty group part", call(":show"), kLocalPage, refused(":show")},
        {"empty command part", call("window:"), kLocalPage, refused("window:")},
        {"fetch name with different case is a plain command", call("IPC:fetch-channel-data"),
         kLocalPage, refused("IPC:fetch-channel-data")},
        {"page address that does not parse is remote", call("save-draft"), "not a url",
         refused("save-draft")},
        {"about:blank is remote", call("save-draft"), "about:blank", refused("save-draft")},
    };
    // One gate judges all the cases in turn, so the expectations also require that one call leaves
    // nothing behind that changes the answer to the next.
    const auto gate = make_gate(build_permission_authority());
    for (const auto& c : cases) {
        const Outcome outcome = gate->judge(c.call, from(c.page));
        EXPECT_TRUE(same(outcome, c.expected))
            << c.what << ": got " << describe(outcome) << ", expected " << describe(c.expected);
    }
}

TEST(Gate, ChannelNumberMustBeAnUnsigned32BitDecimal) {
    struct ChannelCase {
        std::optional<std::string_view> header;
        const Outcome& expected;
    };
    // The accepted range ends at 4294967295, which is 2^32 - 1; one more is rejected, and so is
    // the 20-digit value, which would not fit 64 bits either. Signs, spaces, a hex prefix, a
    // fraction and non-ASCII bytes are rejected, while leading zeros are allowed. A rejected
    // number gives the same failure as an absent header. An accepted one gets as far as the lookup
    // and fails there with kNoData.
    const ChannelCase cases[] = {
        {std::nullopt, kMissingChannel},
        {"", kMissingChannel},
        {"-1", kMissingChannel},
        {"4294967296", kMissingChannel},
        {"99999999999999999999", kMissingChannel},
        {"12a", kMissingChannel},
        {" 1", kMissingChannel},
        {"1 ", kMissingChannel},
        {"+1", kMissingChannel},
        {"0x10", kMissingChannel},
        {"1.0", kMissingChannel},
        {"\xD9\xA1", kMissingChannel},
        {"0", kNoData},
        {"4294967295", kNoData},
        {"007", kNoData},
    };
    const auto gate = make_gate(build_permission_authority());
    for (const auto& c : cases) {
        // Each header is tried from both pages, because the outcome of a fetch must not depend on
        // where the page comes from.
        for (const std::string_view page : {kLocalPage, kRemotePage}) {
            const Outcome outcome = gate->judge(fetch(c.header), from(page));
            EXPECT_TRUE(same(outcome, c.expected))
                << "header " << (c.header ? "\"" + std::string(*c.header) + "\"" : "absent")
                << " from " << page << ": got " << describe(outcome);
        }
    }
}

// The webview patterns stay empty, so the window label widget is what selects this grant. Without
// a scope key the grant brings no scopes of its own.
Grant grant(ExecutionContext context, std::optional<std::string> scope_key = std::nullopt) {
    return Grant{.context = std::move(context),
                 .window_patterns = {"widget"},
                 .webview_patterns = {},
                 .scope_key = std::move(scope_key)};
}

TEST(Gate, GrantedGroupCommandRunsWithItsScopes) {
    PermissionAuthority authority = build_permission_authority();
    GrantTables& tables = authority.grants;
    // Two grants for one command separate the callers: the local one points to the scopes stored
    // under titles, the remote one has no scope key.
    tables.allowed["window:set-title"] = {grant(LocalPages{}, "titles"),
                                          grant(RemotePages{"https://*.velinor.sk/*"})};
    tables.command_scopes["titles"] = {.allowed = {R"("Velinor*")"}, .denied = {R"("")"}};
    // Global scopes are stored under the group, the part of the command name before the colon, and
    // reach every granted call tested here, local or remote.
    tables.global_scopes["window"] = {.allowed = {R"({"max":80})"}, .denied = {}};
    const auto gate = make_gate(std::move(authority));

    const Outcome local = gate->judge(call("window:set-title"), from(kLocalPage));
    // This has to stop the test on failure, since std::get below would throw on any other
    // alternative.
    ASSERT_TRUE(std::holds_alternative<RunCommand>(local)) << describe(local);
    const RunCommand& run = std::get<RunCommand>(local);
    EXPECT_EQ(run.command, "window:set-title");
    // The grant's own scopes come first and the group's follow. Vector equality compares
    // positions, so the order is part of the expectation.
    EXPECT_EQ(run.scopes.allowed, (std::vector<std::string>{R"("Velinor*")", R"({"max":80})"}));
    EXPECT_EQ(run.scopes.denied, std::vector<std::string>{R"("")"});

    const Outcome remote = gate->judge(call("window:set-title"), from(kRemotePage));
    ASSERT_TRUE(std::holds_alternative<RunCommand>(remote)) << describe(remote);
    EXPECT_EQ(std::get<RunCommand>(remote).scopes.allowed,
              std::vector<std::string>{R"({"max":80})"});

    // Each of the next three calls changes one thing about the granted local call: the page, then
    // the labels, then the key. The first two are refused with a text, while the wrong key gets
    // silence in spite of the grant.
    EXPECT_TRUE(same(gate->judge(call("window:set-title"), from("https://evil.net/")),
                     refused("window:set-title")));
    EXPECT_TRUE(same(gate->judge(call("window:set-title"), from(kLocalPage, "other")),
                     refused("window:set-title")));
    EXPECT_TRUE(
        same(gate->judge(call("window:set-title", kWrongKey), from(kLocalPage)), NoAnswer{}));
}

TEST(Gate, DenialWinsOverGrant) {
    PermissionAuthority authority = build_permission_authority();
    authority.grants.allowed["window:close"] = {grant(LocalPages{})};
    // The same grant stands in both tables, so both apply to this call equally and the outcome
    // shows which table has precedence.
    authority.grants.denied["window:close"] = {grant(LocalPages{})};
    const auto gate = make_gate(std::move(authority));
    EXPECT_TRUE(same(gate->judge(call("window:close"), from(kLocalPage)), refused("window:close")));
}

TEST(Gate, ProgramCommandsUnderGrants) {
    PermissionAuthority authority = build_permission_authority();
    // With this switch on, a local page no longer passes plain command names by itself. save-draft
    // has a grant for each page and gets through to the not found failure; open-file has none and
    // is refused even locally.
    authority.grants.program_commands_need_grants = true;
    authority.grants.allowed["save-draft"] = {grant(LocalPages{}),
                                              grant(RemotePages{"https://www.velinor.sk/*"})};
    const auto gate = make_gate(std::move(authority));
    EXPECT_TRUE(same(gate->judge(call("save-draft"), from(kLocalPage)), not_found("save-draft")));
    EXPECT_TRUE(same(gate->judge(call("save-draft"), from(kRemotePage)), not_found("save-draft")));
    EXPECT_TRUE(same(gate->judge(call("open-file"), from(kLocalPage)), refused("open-file")));
}

TEST(Gate, AnswerDropsMalformedAndWrongKeyMessagesAndRepliesToTheRest) {
    const auto gate = make_gate(build_permission_authority());
    // The text is joined without escaping, so command and key must not contain quotes or
    // backslashes. The headers argument is inserted as raw JSON and must be an object.
    const auto message = [](std::string_view command, std::string_view key,
                            std::string_view headers = "{}") {
        return R"({"cmd":")" + std::string(command) + R"(","callback":9,"key":")" +
               std::string(key) + R"(","headers":)" + std::string(headers) + "}";
    };

    // A broken message offers no callback to reply to, and a wrong key is met with the same
    // silence. Both give nullopt and not an error text.
    EXPECT_EQ(gate->answer("{", from(kLocalPage)), std::nullopt);
    EXPECT_EQ(gate->answer(message("window:show", kWrongKey), from(kLocalPage)), std::nullopt);
    // The reply is compared as text, so the order of its members counts, and the callback comes
    // back as the number 9 that was sent.
    EXPECT_EQ(gate->answer(message("window:show", kKey), from(kRemotePage)),
              R"({"callback":9,"error":"Command window:show not allowed by ACL","ok":false})");
    EXPECT_EQ(gate->answer(message("save-draft", kKey), from(kLocalPage)),
              R"({"callback":9,"error":"Command save-draft not found","ok":false})");
    // The header is written out as message text and has to survive parsing. If it were not found,
    // the reply would be the missing header error that the next check expects.
    EXPECT_EQ(
        gate->answer(message(kChannelDataFetch, kKey, R"({"Channel-ID":"3"})"), from(kRemotePage)),
        R"({"callback":9,"error":"data not found","ok":false})");
    EXPECT_EQ(gate->answer(message(kChannelDataFetch, kKey), from(kRemotePage)),
              R"({"callback":9,"error":"missing channel id header","ok":false})");
}

TEST(Gate, AnswerToAGrantedGroupCommandIsNotFoundAsTheShellImplementsNone) {
    PermissionAuthority authority = build_permission_authority();
    authority.grants.allowed["window:show"] = {grant(LocalPages{})};
    const auto gate = make_gate(std::move(authority));
    // The callback is a string here and returns as a string, and the message has no headers member
    // at all, so neither a numeric callback nor headers are required. The grant lets the call
    // through, which is why the error says not found and not refused.
    EXPECT_EQ(
        gate->answer(R"({"cmd":"window:show","callback":"a","key":")" + std::string(kKey) + R"("})",
                     from(kLocalPage)),
        R"({"callback":"a","error":"Command window:show not found","ok":false})");
}

}  // namespace
}  // namespace shell
