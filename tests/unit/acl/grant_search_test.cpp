/*
 * Checks how a grant is found to apply, from the smallest step up: label globs, then page address
 * patterns, then search_grants over whole tables. The builders local_grant and remote_grant make
 * table entries, and site makes the caller they are held against. The local flag of that caller is
 * set by hand and not worked out from the address, so the two can be made to disagree. A search
 * picks entries by command name, narrows them by context and labels, and lets a denial empty the
 * list of allowances.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "shell/core/acl/glob.h"
#include "shell/core/acl/grant_tables.h"
#include "shell/core/acl/url_pattern.h"
#include "shell/core/parse/url.h"

namespace shell {
namespace {

struct GlobCase {
    std::string_view pattern;
    std::string_view text;
    bool matches;
};

TEST(Glob, MatchesAsDocumented) {
    // A pattern must cover the whole text, and a star takes any run of characters, including none.
    // For a*b*c against axxbyyc the stars take xx and yy. For *ab against aab the matcher has to
    // give up its first try at the leading a and let the star take it. The last case has many
    // stars and no b in the text, so a matcher that tried every split would take very long to
    // reach false.
    const GlobCase cases[] = {
        {"main", "main", true},
        {"main", "main2", false},
        {"main", "Main", false},
        {"", "", true},
        {"", "a", false},
        {"*", "", true},
        {"*", "any label", true},
        {"main-*", "main-", true},
        {"main-*", "main-7", true},
        {"main-*", "side-7", false},
        {"a*c", "ac", true},
        {"a*c", "abbc", true},
        {"a*c", "acb", false},
        {"*ab", "aab", true},
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},
        {"a**b", "ab", true},
        {"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(glob_matches(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
    }
}

struct UrlPatternCase {
    std::string_view pattern;
    std::string_view page;
    bool matches;
};

TEST(UrlPattern, MatchesPartByPart) {
    const UrlPatternCase cases[] = {
        {"https://*.example.com/*", "https://app.example.com/", true},
        {"https://*.example.com/*", "https://app.example.com/docs/a?q=1#top", true},
        {"https://*.example.com/*", "https://example.com/", false},
        {"https://*.example.com/*", "http://app.example.com/", false},
        {"https://*.example.com/*", "https://app.example.com.evil.net/", false},
        {"https://*.example.com/*", "https://evil.net/x.example.com/", false},
        {"https://*.example.com/*", "https://app.example.com@evil.net/", false},
        {"https://*.example.com/*", "https://app.example.com:8443/", false},
        {"https://*.example.com/*", "https://app.example.com:443/", true},
        {"https://*.example.com:*/*", "https://app.example.com:8443/a", true},
        {"HTTPS://App.Example.COM/*", "https://app.example.com/x", true},
        {"https://app.example.com", "https://app.example.com", true},
        {"https://app.example.com", "https://app.example.com/x", false},
        {"https://app.example.com/docs/*", "https://app.example.com/docs/a?x=1", true},
        {"https://app.example.com/docs/*", "https://app.example.com/other", false},
        {"app.example.com/*", "https://app.example.com/", false},
        {"*://*/*", "about:blank", false},
        {"*://*/*", "https://any.host/any", true},
    };
    for (const auto& c : cases) {
        const auto page = parse_url(c.page);
        // Stops the test if the address does not parse, because the next line dereferences it.
        ASSERT_TRUE(page.has_value()) << c.page;
        EXPECT_EQ(url_pattern_matches(c.pattern, *page), c.matches) << c.pattern << " ~ " << c.page;
    }
}

Grant local_grant(std::vector<std::string> windows, std::vector<std::string> webviews = {}) {
    return Grant{.context = LocalPages{},
                 .window_patterns = std::move(windows),
                 .webview_patterns = std::move(webviews),
                 .scope_key = std::nullopt};
}

// The webview patterns are left empty, so a remote grant built here is selected by window label.
Grant remote_grant(std::string url_pattern, std::vector<std::string> windows) {
    return Grant{.context = RemotePages{std::move(url_pattern)},
                 .window_patterns = std::move(windows),
                 .webview_patterns = {},
                 .scope_key = std::nullopt};
}

CallSite site(std::string_view window, std::string_view webview, std::string_view url, bool local) {
    auto page = parse_url(url);
    // An address that does not parse leaves page empty and does not fail here, so a test can
    // search on behalf of a page without a usable address.
    return CallSite{.window_label = window,
                    .webview_label = webview,
                    .page = page ? std::optional<Url>(*page) : std::nullopt,
                    .local = local};
}

TEST(GrantSearch, EmptyTablesFindNothing) {
    // The result points at grants inside the searched tables. A temporary table works here because
    // nothing is found, so no pointer outlives it.
    const GrantSearch search = search_grants(GrantTables{}, "window:show",
                                             site("widget", "widget", "https://a.b/", false));
    EXPECT_FALSE(search.denied);
    EXPECT_TRUE(search.allowing.empty());
    EXPECT_FALSE(search.allows());
}

TEST(GrantSearch, WindowOrWebviewLabelGlobSelectsTheGrant) {
    GrantTables tables;
    tables.allowed["window:show"] = {local_grant({"main-*"}, {"panel"})};
    const auto allows = [&tables](std::string_view window, std::string_view webview) {
        return search_grants(tables, "window:show",
                             site(window, webview, "velinor://localhost/", true))
            .allows();
    };
    // One matching label is enough: main-1 fits main-* although its webview does not fit, and
    // panel fits although its window does not. panel-2 fails because that pattern has no star, and
    // main fails because it lacks the dash.
    EXPECT_TRUE(allows("main-1", "other"));
    EXPECT_TRUE(allows("side", "panel"));
    EXPECT_FALSE(allows("side", "panel-2"));
    EXPECT_FALSE(allows("main", "other"));
}

TEST(GrantSearch, ExecutionContextSeparatesLocalFromRemotePages) {
    GrantTables tables;
    tables.allowed["event:listen"] = {local_grant({"*"})};
    tables.allowed["event:emit"] = {remote_grant("https://*.example.com/*", {"*"})};

    const CallSite local = site("w", "w", "velinor://localhost/", true);
    const CallSite remote = site("w", "w", "https://app.example.com/", false);
    const CallSite other_remote = site("w", "w", "https://other.net/", false);
    // A local page whose address would match the remote pattern is still local.
    const CallSite local_matching_pattern = site("w", "w", "https://app.example.com/", true);

    // A local grant applies to local pages alone and a remote grant to remote ones, even with * as
    // label pattern. The flag decides before the address does, which is why the local page with a
    // matching address gets nothing from the remote grant. A page without a parsed address cannot
    // match a remote pattern.
    EXPECT_TRUE(search_grants(tables, "event:listen", local).allows());
    EXPECT_FALSE(search_grants(tables, "event:listen", remote).allows());
    EXPECT_TRUE(search_grants(tables, "event:emit", remote).allows());
    EXPECT_FALSE(search_grants(tables, "event:emit", other_remote).allows());
    EXPECT_FALSE(search_grants(tables, "event:emit", local_matching_pattern).allows());
    EXPECT_FALSE(search_grants(tables, "event:emit", site("w", "w", "not a url", false)).allows());
}

TEST(GrantSearch, AnApplyingDenialOutweighsEveryAllowance) {
    GrantTables tables;
    // For the window main both allowances apply, yet the denial leaves allowing empty. For the
    // window other the denial and the second allowance drop out, since their pattern is main, and
    // the first allowance remains.
    tables.allowed["window:close"] = {local_grant({"*"}), local_grant({"main"})};
    tables.denied["window:close"] = {local_grant({"main"})};

    const GrantSearch denied =
        search_grants(tables, "window:close", site("main", "main", "velinor://localhost/", true));
    EXPECT_TRUE(denied.denied);
    EXPECT_TRUE(denied.allowing.empty());
    EXPECT_FALSE(denied.allows());

    const GrantSearch allowed =
        search_grants(tables, "window:close", site("other", "other", "velinor://localhost/", true));
    EXPECT_FALSE(allowed.denied);
    ASSERT_EQ(allowed.allowing.size(), 1U);
    // Comparing addresses proves that the result refers to the table's own entry, not to a copy,
    // so the tables must outlive the search result.
    EXPECT_EQ(allowed.allowing.front(), &tables.allowed["window:close"][0]);
}

TEST(GrantSearch, CommandNamesCompareExactly) {
    GrantTables tables;
    tables.allowed["window:show"] = {local_grant({"*"})};
    const CallSite local = site("w", "w", "velinor://localhost/", true);
    // The name is looked up as given: no change of case, no trimming of the trailing space and no
    // search by the part after the colon.
    EXPECT_FALSE(search_grants(tables, "Window:show", local).allows());
    EXPECT_FALSE(search_grants(tables, "window:show ", local).allows());
    EXPECT_FALSE(search_grants(tables, "show", local).allows());
}

}  // namespace
}  // namespace shell
