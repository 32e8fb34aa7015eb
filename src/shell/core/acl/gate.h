// The gate: the one place that decides a script-bridge call. Backends hand
// it every message a page sends, with the labels of the calling window and
// web view and the page's address as the shell knows them, and deliver what
// it answers; they decide nothing themselves.
//
// Order of the decision for one call:
//   1. a wrong invocation key: no answer;
//   2. the page is classified as local or remote (page_classification.h);
//   3. the grant tables are searched (grant_tables.h);
//   4. a program command from a local page passes without a grant unless
//      the program-command switch is on;
//   5. the channel-data fetch passes without a grant;
//   6. anything else passes only with a grant, else it fails with
//      "Command <name as sent> not allowed by ACL";
//   7. a passing program command fails with "Command <name> not found", as
//      the program defines none; a passing group command runs.
// The channel-data fetch fails with "missing channel id header" unless its
// channel-id header holds an unsigned 32-bit decimal number (digits only),
// and with "data not found" for a channel that holds no data; otherwise it
// delivers the channel's data and empties the channel.
//
// Calls are judged one at a time under the gate's lock, from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "shell/core/acl/bridge_call.h"
#include "shell/core/acl/grant_tables.h"
#include "shell/core/acl/invocation_key.h"
#include "shell/core/acl/page_classification.h"
#include "shell/core/acl/permission_authority.h"

namespace shell {

// The call is dropped: the page gets neither result nor failure.
struct NoAnswer {
    bool operator==(const NoAnswer&) const = default;
};

struct Failed {
    std::string text;
    bool operator==(const Failed&) const = default;
};

// Data that a command buffered for the page, handed over once.
struct Delivered {
    std::string data;
    bool operator==(const Delivered&) const = default;
};

// A granted group command, with the scope values its grants and its group carry.
struct RunCommand {
    std::string command;
    ScopeValues scopes;
};

using Outcome = std::variant<NoAnswer, Failed, Delivered, RunCommand>;

// Where a call comes from, as the shell knows it (never as the page says).
struct CallSource {
    std::string_view window_label;
    std::string_view webview_label;
    std::string_view page_url;
};

class Gate {
public:
    Gate(PermissionAuthority authority, InvocationKey key, LocalPageRules local_pages);
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    Outcome judge(const BridgeCall& call, const CallSource& source);

    // The backend's entry point: the reply text (bridge_reply.h) to hand back
    // to the page, or nothing for a malformed or dropped message. The shell
    // carries no implementations of group commands, so one that the tables
    // grant is answered as not found.
    std::optional<std::string> answer(std::string_view message, const CallSource& source);

private:
    Outcome fetch_channel_data(const BridgeCall& call);

    std::mutex mutex_;
    const PermissionAuthority authority_;
    const InvocationKey key_;
    const LocalPageRules local_pages_;
    // Data that commands buffered for pages, by channel, taken by the fetch.
    // Only a running command fills it, and none can run here.
    std::map<std::uint32_t, std::string> channel_data_;
};

}  // namespace shell
