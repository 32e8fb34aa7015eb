#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "shell/core/parse/url.h"
#include "url_test_support.h"

namespace shell {
namespace {

using namespace std::string_view_literals;
using url_test::parse_or_fail;

TEST(UrlSerialisation, WholeUrls) {
    struct Case {
        std::string_view input;
        std::string_view href;
    };
    const Case cases[] = {
        {"https://www.velinor.sk/documents/create", "https://www.velinor.sk/documents/create"},
        {"HTTPS://WWW.VELINOR.SK", "https://www.velinor.sk/"},
        {"http:example.com", "http://example.com/"},
        {"http:/example.com/", "http://example.com/"},
        {"https:\\\\example.com\\a", "https://example.com/a"},
        {"https:////example.com///", "https://example.com///"},
        {" \t\x01https://example.com/a\nb\r\tc \x1f", "https://example.com/abc"},
        {"https://ex\tam\nple.com/", "https://example.com/"},
        {"a+B-c.D9:x", "a+b-c.d9:x"},
        {"foo://host/p?q#f", "foo://host/p?q#f"},
        {"foo:/p", "foo:/p"},
        {"foo:/.//p", "foo:/.//p"},
        {"foo:////p", "foo:////p"},
        {"foo://", "foo://"},
        {"about:blank", "about:blank"},
        {"data:text/plain,x", "data:text/plain,x"},
        {"file:///tmp/x", "file:///tmp/x"},
        {"file:/tmp/x", "file:///tmp/x"},
        {"file:tmp", "file:///tmp"},
        {"file://LOCALHOST/etc", "file:///etc"},
        {"file:\\\\server\\share", "file://server/share"},
        {"https://u:p@example.com:8443/a?b#c", "https://u:p@example.com:8443/a?b#c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(parse_or_fail(c.input).to_string(), c.href);
    }
}

TEST(UrlScheme, LowerCasedAndSplitIntoSpecialAndOther) {
    struct Case {
        std::string_view input;
        std::string_view scheme;
        bool has_host;
    };
    const Case cases[] = {
        {"HtTpS://example.com", "https", true},
        {"WS://example.com", "ws", true},
        {"wss://example.com", "wss", true},
        {"ftp://example.com", "ftp", true},
        {"file:///x", "file", true},
        {"about:blank", "about", false},
        {"data:,x", "data", false},
        {"javascript:alert(1)", "javascript", false},
        {"mailto:a@example.com", "mailto", false},
        {"x-y+z.w:opaque", "x-y+z.w", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const Url url = parse_or_fail(c.input);
        EXPECT_EQ(url.scheme, c.scheme);
        EXPECT_EQ(url.host.has_value(), c.has_host);
    }
}

TEST(UrlUserInfo, SplitAndPercentEncoded) {
    struct Case {
        std::string_view input;
        std::string_view username;
        std::string_view password;
        std::string_view host;
    };
    const Case cases[] = {
        {"https://user:pass@example.com/", "user", "pass", "example.com"},
        {"https://user@example.com/", "user", "", "example.com"},
        {"https://:pass@example.com/", "", "pass", "example.com"},
        {"https://@example.com/", "", "", "example.com"},
        {"https://a b:c\"d@example.com/", "a%20b", "c%22d", "example.com"},
        {"https://user:pa:ss@example.com/", "user", "pa%3Ass", "example.com"},
        {"https://a@b@example.com/", "a%40b", "", "example.com"},
        {"https://us%41er@example.com/", "us%41er", "", "example.com"},
        {"https://us\xC3\xA9r@example.com/", "us%C3%A9r", "", "example.com"},
        {"https://www.velinor.sk@evil.example/", "www.velinor.sk", "", "evil.example"},
        {"https://www.velinor.sk:443@evil.example/", "www.velinor.sk", "443", "evil.example"},
        {"foo://u;=[]|@host/", "u%3B%3D%5B%5D%7C", "", "host"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const Url url = parse_or_fail(c.input);
        EXPECT_EQ(url.username, c.username);
        EXPECT_EQ(url.password, c.password);
        ASSERT_TRUE(url.host.has_value());
        EXPECT_EQ(url.host->text, c.host);
    }
}

TEST(UrlUserInfo, SerialisedOnlyWhenPresent) {
    EXPECT_EQ(parse_or_fail("https://@example.com/").to_string(), "https://example.com/");
    EXPECT_EQ(parse_or_fail("https://:p@example.com/").to_string(), "https://:p@example.com/");
    EXPECT_EQ(parse_or_fail("https://u:@example.com/").to_string(), "https://u@example.com/");
}

TEST(UrlPort, DefaultPortsDroppedAndOthersKept) {
    struct Case {
        std::string_view input;
        std::optional<std::uint16_t> port;
    };
    const Case cases[] = {
        {"https://example.com:443/", std::nullopt},
        {"https://example.com:8443/", 8443},
        {"https://example.com:80/", 80},
        {"http://example.com:80/", std::nullopt},
        {"http://example.com:0080/", std::nullopt},
        {"http://example.com:0/", 0},
        {"http://example.com:65535/", 65535},
        {"http://example.com:/", std::nullopt},
        {"http://example.com:8\t0/", std::nullopt},
        {"ws://example.com:80", std::nullopt},
        {"ws://example.com:443", 443},
        {"wss://example.com:443", std::nullopt},
        {"ftp://example.com:21", std::nullopt},
        {"foo://example.com:80/", 80},
        {"https://example.com:8443?q", 8443},
        {"https://example.com:8443#f", 8443},
        {"https://example.com:8443\\p", 8443},
        {"http://[::1]:8080/", 8080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(parse_or_fail(c.input).port, c.port);
    }
}

TEST(UrlPath, DotSegmentsBackslashesAndPercentEncoding) {
    struct Case {
        std::string_view input;
        std::string_view path;
    };
    const Case cases[] = {
        {"https://example.com", "/"},
        {"https://example.com/a/./b/../c", "/a/c"},
        {"https://example.com/a/%2e%2E/b/%2E", "/b/"},
        {"https://example.com/a/.%2e/b/%2e./c", "/c"},
        {"https://example.com/..", "/"},
        {"https://example.com/../../a", "/a"},
        {"https://example.com/a/b/..", "/a/"},
        {"https://example.com/a/b/.", "/a/b/"},
        {"https://example.com/a/..?q", "/"},
        {"https://example.com\\a\\b/c", "/a/b/c"},
        {"https://example.com/a b<>\"`{}^|?", "/a%20b%3C%3E%22%60%7B%7D%5E|"},
        {"https://example.com/%zz%", "/%zz%"},
        {"https://example.com/%2F", "/%2F"},
        {"https://example.com/\xC3\xA9", "/%C3%A9"},
        {"https://example.com/a\x7F", "/a%7F"},
        {"https://example.com/a\0b"sv, "/a%00b"},
        {"foo://host/a\\b/../c", "/c"},
        {"foo://host", ""},
        {"foo:/a/../..", "/"},
        {"file:///tmp/x", "/tmp/x"},
        {"file://C:/x", "/C:/x"},
        {"file:C|/x", "/C:/x"},
        {"file:///C:/../..", "/C:/"},
        {"file:///c|\\x", "/c:/x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(parse_or_fail(c.input).path, c.path);
    }
}

TEST(UrlPath, OpaquePathsKeptAsWritten) {
    struct Case {
        std::string_view input;
        std::string_view path;
        std::optional<std::string_view> query;
        std::optional<std::string_view> fragment;
    };
    const Case cases[] = {
        {"about:blank", "blank", std::nullopt, std::nullopt},
        {"data:text/plain,x", "text/plain,x", std::nullopt, std::nullopt},
        {"data:a b/../c", "a b/../c", std::nullopt, std::nullopt},
        {"data:a\x01"
         "b \xC3\xA9",
         "a%01b %C3%A9", std::nullopt, std::nullopt},
        {"data:a  ?q", "a %20", "q", std::nullopt},
        {"data:a #f", "a%20", std::nullopt, "f"},
        {"mailto:a@example.com?subject=x y", "a@example.com", "subject=x%20y", std::nullopt},
        {"foo:", "", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const Url url = parse_or_fail(c.input);
        EXPECT_FALSE(url.host.has_value());
        EXPECT_EQ(url.path, c.path);
        EXPECT_EQ(url.query, c.query);
        EXPECT_EQ(url.fragment, c.fragment);
    }
}

TEST(UrlQueryAndFragment, PercentEncodingSets) {
    struct Case {
        std::string_view input;
        std::optional<std::string_view> query;
        std::optional<std::string_view> fragment;
    };
    const Case cases[] = {
        {"https://example.com/", std::nullopt, std::nullopt},
        {"https://example.com/?", "", std::nullopt},
        {"https://example.com/#", std::nullopt, ""},
        {"https://example.com/?a=1&b=2#top", "a=1&b=2", "top"},
        {"https://example.com/?a b\"<>'`{}", "a%20b%22%3C%3E%27`{}", std::nullopt},
        {"foo://host/?a b'", "a%20b'", std::nullopt},
        {"https://example.com/?q#a b\"<>`'{}", "q", "a%20b%22%3C%3E%60'{}"},
        {"https://example.com/?a?b#c#d?e", "a?b", "c#d?e"},
        {"https://example.com/?\xC3\xA9#\xC3\xA9", "%C3%A9", "%C3%A9"},
        {"https://example.com/?%zz#%zz", "%zz", "%zz"},
        {"https://example.com/?a\0b#c\0d"sv, "a%00b", "c%00d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const Url url = parse_or_fail(c.input);
        EXPECT_EQ(url.query, c.query);
        EXPECT_EQ(url.fragment, c.fragment);
    }
}

TEST(UrlOrigin, TupleForNetworkSchemesNullOtherwise) {
    struct Case {
        std::string_view input;
        std::string_view origin;
    };
    const Case cases[] = {
        {"https://www.velinor.sk/documents/create", "https://www.velinor.sk"},
        {"https://u:p@WWW.velinor.sk:443/x?y#z", "https://www.velinor.sk"},
        {"https://www.velinor.sk:8443/", "https://www.velinor.sk:8443"},
        {"http://[::1]:80/", "http://[::1]"},
        {"ws://127.1:81/", "ws://127.0.0.1:81"},
        {"blob:https://example.com:1/uuid", "https://example.com:1"},
        {"blob:foo://example.com/uuid", "null"},
        {"blob:nonsense", "null"},
        {"file:///tmp/x", "null"},
        {"about:blank", "null"},
        {"data:text/plain,x", "null"},
        {"foo://example.com/", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(parse_or_fail(c.input).origin(), c.origin);
    }
}

}  // namespace
}  // namespace shell
