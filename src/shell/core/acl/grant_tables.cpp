/*
 * Finds which grants bear on one call: it looks the command up by exact name, then keeps the
 * grants whose page context and label patterns both fit the site. Denials are searched first, and
 * one that applies ends the search before any allowance is collected.
 */
#include "shell/core/acl/grant_tables.h"

#include <algorithm>

#include "shell/core/acl/glob.h"
#include "shell/core/acl/url_pattern.h"

namespace shell {

namespace {

// An empty pattern list matches nothing, so a grant that lists only window patterns cannot apply
// through the web view's label.
bool any_matches(const std::vector<std::string>& patterns, std::string_view label) {
    return std::any_of(patterns.begin(), patterns.end(), [label](const std::string& pattern) {
        return glob_matches(pattern, label);
    });
}

bool admits(const ExecutionContext& context, const CallSite& site) {
    if (std::holds_alternative<LocalPages>(context)) return site.local;
    // A site without a parsed page is refused before the pattern is tried, which also guards the
    // dereference.
    return !site.local && site.page &&
           url_pattern_matches(std::get<RemotePages>(context).url_pattern, *site.page);
}

bool applies(const Grant& grant, const CallSite& site) {
    return admits(grant.context, site) && (any_matches(grant.window_patterns, site.window_label) ||
                                           any_matches(grant.webview_patterns, site.webview_label));
}

const std::vector<Grant>* grants_for(const GrantMap& map, std::string_view command) {
    const auto found = map.find(command);
    return found == map.end() ? nullptr : &found->second;
}

}  // namespace

GrantSearch search_grants(const GrantTables& tables, std::string_view command,
                          const CallSite& site) {
    GrantSearch search;
    if (const auto* denials = grants_for(tables.denied, command)) {
        search.denied = std::any_of(denials->begin(), denials->end(),
                                    [&site](const Grant& grant) { return applies(grant, site); });
        if (search.denied) return search;
    }
    if (const auto* allowances = grants_for(tables.allowed, command)) {
        for (const Grant& grant : *allowances) {
            // The stored pointers refer to grants inside tables, which must stay alive and
            // unchanged while the result is used.
            if (applies(grant, site)) search.allowing.push_back(&grant);
        }
    }
    return search;
}

}  // namespace shell
