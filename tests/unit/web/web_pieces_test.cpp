/*
 * Checks how page addresses are judged and how the bridge script is put together, using literal
 * inputs and no browser window. The origin cases reduce an address to the text that identifies its
 * origin, the local-page cases compare a parsed address with one of two rule sets, and the script
 * case looks for the key and transport in the finished text. The tests share no state and can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/core/acl/invocation_key.h"
#include "shell/core/acl/page_classification.h"
#include "shell/core/web/bridge_script.h"
#include "shell/core/web/local_origin_address.h"
#include "shell/core/web/requesting_origin.h"

namespace shell {
namespace {

TEST(RequestingOrigin, NamesSchemeHostAndPortOrNull) {
    const struct {
        const char* page;
        const char* origin;
    } cases[] = {
        {"velinor://localhost/index.html", "velinor://localhost"},
        {"https://www.velinor.sk/documents/create?x=1#y", "https://www.velinor.sk"},
        {"https://WWW.Velinor.SK:8443/a", "https://www.velinor.sk:8443"},
        {"https://www.velinor.sk:443/a", "https://www.velinor.sk"},
        {"about:blank", "null"},
        {"data:text/html,hi", "null"},
        {"", "null"},
        {"not a url", "null"},
    };
    // The host is lowered and the scheme's default port dropped, so :443 vanishes under https
    // while :8443 stays. Addresses without a host, and text that does not parse, give the word
    // "null".
    for (const auto& c : cases) EXPECT_EQ(requesting_origin(c.page), c.origin) << c.page;
}

TEST(LocalPageRules, CountOnlyTheLocalOriginAsLocal) {
    const LocalPageRules rules = local_page_rules();
    EXPECT_EQ(rules.local_origin.scheme, kLocalScheme);
    EXPECT_TRUE(is_local_page(*parse_url("velinor://localhost/index.html"), rules));
    EXPECT_FALSE(is_local_page(*parse_url("velinor://elsewhere/index.html"), rules));
    EXPECT_FALSE(is_local_page(*parse_url("https://localhost/index.html"), rules));
}

TEST(LocalPageRules, CountOnlyTheLocalHostAsLocalWhereItStandsForTheScheme) {
    const LocalPageRules rules = local_host_page_rules();
    EXPECT_TRUE(is_local_page(*parse_url("https://velinor.localhost/index.html"), rules));
    EXPECT_TRUE(is_local_page(*parse_url("https://VELINOR.localhost/"), rules));
    EXPECT_FALSE(is_local_page(*parse_url("http://velinor.localhost/index.html"), rules));
    // This host begins with the local one, so a comparison by prefix would wrongly accept it.
    EXPECT_FALSE(is_local_page(*parse_url("https://velinor.localhost.example/"), rules));
    EXPECT_FALSE(is_local_page(*parse_url("velinor://localhost/index.html"), rules));
}

TEST(BridgeScript, PutsTransportAndKeyInTheirPlacesOnce) {
    const auto key = *InvocationKey::from_hex("0123456789abcdef0123456789abcdef");
    // A transport that itself looks like a placeholder must stay as written.
    const std::string transport = "    return window.channel; // @KEY@ @OBJECT@";
    const std::string script = bridge_script(key, transport);
    EXPECT_NE(script.find(transport), std::string::npos);
    // The transport contains @KEY@ as text. Were it inserted before the key was filled in, the key
    // would appear a second time.
    const auto key_at = script.find("0123456789abcdef0123456789abcdef");
    ASSERT_NE(key_at, std::string::npos);
    EXPECT_EQ(script.find("0123456789abcdef0123456789abcdef", key_at + 1), std::string::npos);
    EXPECT_NE(script.find("Object.defineProperty(window, \"__VELINOR_INTERNALS__\""),
              std::string::npos);
    // With the transport cut out, a remaining '@' would mean a placeholder that was never filled.
    const std::string outside_transport = script.substr(0, script.find(transport)) +
                                          script.substr(script.find(transport) + transport.size());
    EXPECT_EQ(outside_transport.find('@'), std::string::npos);
}

}  // namespace
}  // namespace shell
