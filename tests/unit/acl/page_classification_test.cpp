/*
 * Checks is_local_page against three kinds of local address: the scheme and host of the local
 * origin, anything under the application's own address, and hosts named after registered custom
 * protocols. Each test builds its LocalPageRules and passes them to expect_classified with a table
 * of pages. Many of the pages that must not count as local differ from a local one by a small
 * detail such as the port, the scheme or a longer host name.
 */
#include "shell/core/acl/page_classification.h"

#include <gtest/gtest.h>

#include <string_view>

#include "shell/core/parse/url.h"

namespace shell {
namespace {

// A bad literal is recorded as a failure and replaced by an empty Url, so the remaining cases
// still run.
Url url(std::string_view text) {
    auto parsed = parse_url(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed ? *parsed : Url{};
}

// Media is registered with a capital letter, so matching media.localhost shows that protocol names
// are compared without regard to case.
LocalPageRules rules(std::string_view local_origin, std::string_view app_address) {
    return LocalPageRules{.local_origin = url(local_origin),
                          .app_address = url(app_address),
                          .custom_protocols = {"asset", "Media"}};
}

struct PageCase {
    std::string_view page;
    bool local;
};

void expect_classified(const LocalPageRules& rules, std::initializer_list<PageCase> cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(is_local_page(url(c.page), rules), c.local) << c.page;
    }
}

TEST(PageClassification, SchemeAndHostOfTheLocalOrigin) {
    // The port is not compared for the local origin, so localhost:8080 is local. The host must be
    // equal as a whole: localhost.evil.net begins with the right name but is a different host.
    expect_classified(rules("velinor://localhost/", "velinor://localhost/"),
                      {
                          {"velinor://localhost/", true},
                          {"velinor://localhost/documents/create?x=1#y", true},
                          {"velinor://localhost:8080/", true},
                          {"velinor://other/", false},
                          {"velinor://localhost.evil.net/", false},
                          {"http://localhost/", false},
                          {"https://www.velinor.sk/documents/create", false},
                          {"about:blank", false},
                          {"data:text/html,<p>hi</p>", false},
                      });
}

TEST(PageClassification, AddressesUnderTheApplicationsOwnAddress) {
    // Here scheme and port do count, so port 1431 or https makes the page remote. The path must
    // continue at a segment boundary: /application starts with the letters /app but does not lie
    // under /app/.
    expect_classified(rules("velinor://localhost/", "http://127.0.0.1:1430/app/"),
                      {
                          {"http://127.0.0.1:1430/app/", true},
                          {"http://127.0.0.1:1430/app/page/x.html?q", true},
                          {"http://127.0.0.1:1430/application", false},
                          {"http://127.0.0.1:1430/", false},
                          {"http://127.0.0.1:1431/app/", false},
                          {"https://127.0.0.1:1430/app/", false},
                      });
    // The same boundary holds when the address has no closing slash: /app and /app/x are inside,
    // /apps is not.
    expect_classified(rules("velinor://localhost/", "http://127.0.0.1:1430/app"),
                      {
                          {"http://127.0.0.1:1430/app", true},
                          {"http://127.0.0.1:1430/app/x", true},
                          {"http://127.0.0.1:1430/apps", false},
                      });
}

TEST(PageClassification, RegisteredCustomProtocolHostsOnTheLocalScheme) {
    expect_classified(rules("http://velinor.localhost/", "http://velinor.localhost/"),
                      {
                          {"http://asset.localhost/file.png", true},
                          {"http://media.localhost/", true},
                          {"https://asset.localhost/", false},
                          {"http://other.localhost/", false},
                          {"http://asset.localhost.evil.net/", false},
                          {"http://localhost/", false},
                          {"http://xasset.localhost/", false},
                      });
    // With the scheme velinor for the origin, the http address that was local above becomes
    // remote.
    expect_classified(rules("velinor://localhost/", "velinor://localhost/"),
                      {
                          {"velinor://asset.localhost/", true},
                          {"velinor://ASSET.LOCALHOST/", true},
                          {"http://asset.localhost/", false},
                      });
}

}  // namespace
}  // namespace shell
