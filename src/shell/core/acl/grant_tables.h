// Grant tables: what an application's capabilities resolve to. A grant
// applies to a call when its execution context admits the calling page
// (local pages, or remote pages matching a URL pattern, url_pattern.h) and
// the calling window's label matches one of its window patterns or the web
// view's label one of its web-view patterns (globs, glob.h).
//
// The search for a call finds the allowing grants that apply; a single
// applying denial outweighs every allowance.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shell/core/parse/url.h"

namespace shell {

struct LocalPages {
    bool operator==(const LocalPages&) const = default;
};

struct RemotePages {
    std::string url_pattern;
    bool operator==(const RemotePages&) const = default;
};

using ExecutionContext = std::variant<LocalPages, RemotePages>;

struct Grant {
    ExecutionContext context;
    std::vector<std::string> window_patterns;
    std::vector<std::string> webview_patterns;
    std::optional<std::string> scope_key;  // into GrantTables::command_scopes
};

// Scope values as JSON texts, read by the command that runs.
struct ScopeValues {
    std::vector<std::string> allowed;
    std::vector<std::string> denied;
};

using GrantMap = std::map<std::string, std::vector<Grant>, std::less<>>;

struct GrantTables {
    GrantMap allowed;  // full command name → grants
    GrantMap denied;
    std::map<std::string, ScopeValues, std::less<>> command_scopes;  // scope key → values
    std::map<std::string, ScopeValues, std::less<>> global_scopes;   // group → values
    // Off: the program's own commands called from local pages pass without grants.
    bool program_commands_need_grants = false;
};

// Where a call comes from, as the shell knows it (never as the page says).
struct CallSite {
    std::string_view window_label;
    std::string_view webview_label;
    std::optional<Url> page;  // absent when the page's address does not parse
    bool local = false;
};

struct GrantSearch {
    bool denied = false;
    std::vector<const Grant*> allowing;  // empty when denied; points into the tables

    bool allows() const { return !denied && !allowing.empty(); }
};

GrantSearch search_grants(const GrantTables& tables, std::string_view command,
                          const CallSite& site);

}  // namespace shell
