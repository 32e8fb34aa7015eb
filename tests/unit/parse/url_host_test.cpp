#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "shell/core/parse/url.h"
#include "url_test_support.h"

namespace shell {
namespace {

using url_test::parse_or_fail;
using Kind = Host::Kind;

struct HostCase {
    std::string_view input;
    Kind kind;
    std::string_view host;
};

void expect_hosts(const HostCase* begin, const HostCase* end) {
    for (const HostCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->input);
        const Url url = parse_or_fail(c->input);
        ASSERT_TRUE(url.host.has_value());
        EXPECT_EQ(url.host->kind, c->kind);
        EXPECT_EQ(url.host->text, c->host);
    }
}

void expect_rejected(std::string_view input, std::string_view reason) {
    SCOPED_TRACE(input);
    const auto url = parse_url(input);
    ASSERT_FALSE(url.has_value()) << url->to_string();
    EXPECT_NE(url.error().text.find(reason), std::string::npos) << url.error().text;
}

// What the navigation filter sees: scheme and normalised host.
TEST(UrlHost, HostsTheNavigationFilterMeets) {
    struct Case {
        std::string_view input;
        std::string_view scheme;
        std::optional<std::string_view> host;
    };
    const Case cases[] = {
        {"https://www.velinor.sk/documents/create", "https", "www.velinor.sk"},
        {"https://velinor.sk/", "https", "velinor.sk"},
        {"http://www.velinor.sk/", "http", "www.velinor.sk"},
        {"HTTPS://WWW.VELINOR.SK/", "https", "www.velinor.sk"},
        {"https://www.velinor.sk:8443/x", "https", "www.velinor.sk"},
        {"https://user:secret@www.velinor.sk/", "https", "www.velinor.sk"},
        {"https://www.velinor.sk/a?b=c#d", "https", "www.velinor.sk"},
        {"https://www.velinor.sk./", "https", "www.velinor.sk."},
        {"https://www.velinor.sk.evil.example/", "https", "www.velinor.sk.evil.example"},
        {"https://evilvelinor.sk/", "https", "evilvelinor.sk"},
        {"https://mail.velinor.sk/", "https", "mail.velinor.sk"},
        {"https://www.velinor.sk@evil.example/", "https", "evil.example"},
        {"https://evil.example\\@www.velinor.sk/", "https", "evil.example"},
        {"https://evil.example#@www.velinor.sk/", "https", "evil.example"},
        {"https://%77ww.velinor.sk/", "https", "www.velinor.sk"},
        {"https://127.0.0.1/", "https", "127.0.0.1"},
        {"https://[::1]/", "https", "[::1]"},
        {"about:blank", "about", std::nullopt},
        {"data:text/html,<p>x</p>", "data", std::nullopt},
        {"file:///etc/passwd", "file", ""},
        {"javascript:alert(1)", "javascript", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const Url url = parse_or_fail(c.input);
        EXPECT_EQ(url.scheme, c.scheme);
        ASSERT_EQ(url.host.has_value(), c.host.has_value());
        if (c.host) {
            EXPECT_EQ(url.host->text, *c.host);
        }
    }
}

TEST(UrlHost, DomainsLowerCasedAndPercentDecoded) {
    const HostCase cases[] = {
        {"https://Example.COM/", Kind::Domain, "example.com"},
        {"https://%41.com/", Kind::Domain, "a.com"},
        {"https://ex%61mple.com/", Kind::Domain, "example.com"},
        {"https://a..b/", Kind::Domain, "a..b"},
        {"https://-a-.b_c/", Kind::Domain, "-a-.b_c"},
        {"https://1.2.3.4.example/", Kind::Domain, "1.2.3.4.example"},
        {"https://1.2.3.4../", Kind::Domain, "1.2.3.4.."},
        {"https://example.0x7g/", Kind::Domain, "example.0x7g"},
        {"ws://LOCALHOST/", Kind::Domain, "localhost"},
        {"file://server/share", Kind::Domain, "server"},
        {"file://localhost/x", Kind::Empty, ""},
        {"file:///x", Kind::Empty, ""},
    };
    expect_hosts(std::begin(cases), std::end(cases));
}

TEST(UrlHost, NonAsciiLabelsBecomePunycode) {
    const HostCase cases[] = {
        {"https://b\xC3\xBC"
         "cher.de/",
         Kind::Domain, "xn--bcher-kva.de"},
        {"https://b%C3%BC"
         "cher.de/",
         Kind::Domain, "xn--bcher-kva.de"},
        {"https://M\xC3\xBCnchen.DE/", Kind::Domain, "xn--mnchen-3ya.de"},
        {"https://\xD1\x80\xD1\x84/", Kind::Domain, "xn--p1ai"},
        {"https://\xE4\xB8\xAD\xE5\x9B\xBD/", Kind::Domain, "xn--fiqs8s"},
        {"https://\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88.example/", Kind::Domain,
         "xn--zckzah.example"},
        {"https://xn--bcher-kva.de/", Kind::Domain, "xn--bcher-kva.de"},
        {"https://XN--BCHER-KVA.de/", Kind::Domain, "xn--bcher-kva.de"},
    };
    expect_hosts(std::begin(cases), std::end(cases));
}

TEST(UrlHost, Ipv4NumberForms) {
    const HostCase cases[] = {
        {"http://127.0.0.1/", Kind::Ipv4, "127.0.0.1"},
        {"http://0x7f.1/", Kind::Ipv4, "127.0.0.1"},
        {"http://0X7F000001/", Kind::Ipv4, "127.0.0.1"},
        {"http://2130706433/", Kind::Ipv4, "127.0.0.1"},
        {"http://017700000001/", Kind::Ipv4, "127.0.0.1"},
        {"http://0177.0.0.01/", Kind::Ipv4, "127.0.0.1"},
        {"http://192.168.257/", Kind::Ipv4, "192.168.1.1"},
        {"http://10.65535/", Kind::Ipv4, "10.0.255.255"},
        {"http://1.2.3.4./", Kind::Ipv4, "1.2.3.4"},
        {"http://4294967295/", Kind::Ipv4, "255.255.255.255"},
        {"http://0x/", Kind::Ipv4, "0.0.0.0"},
        {"http://%31%32%37.1/", Kind::Ipv4, "127.0.0.1"},
        {"foo://127.0.0.1/", Kind::Opaque, "127.0.0.1"},
    };
    expect_hosts(std::begin(cases), std::end(cases));
}

TEST(UrlHost, Ipv6LiteralsCompressed) {
    const HostCase cases[] = {
        {"http://[::1]/", Kind::Ipv6, "[::1]"},
        {"http://[::]/", Kind::Ipv6, "[::]"},
        {"http://[0:0:0:0:0:0:0:1]/", Kind::Ipv6, "[::1]"},
        {"http://[2001:DB8::1]/", Kind::Ipv6, "[2001:db8::1]"},
        {"http://[2001:0db8:0000:0000:0000:0000:0000:0001]/", Kind::Ipv6, "[2001:db8::1]"},
        {"http://[1:0:0:2:0:0:0:3]/", Kind::Ipv6, "[1:0:0:2::3]"},
        {"http://[1:0:0:2:3:0:0:4]/", Kind::Ipv6, "[1::2:3:0:0:4]"},
        {"http://[1:0:3:4:5:6:7:8]/", Kind::Ipv6, "[1:0:3:4:5:6:7:8]"},
        {"http://[1::]/", Kind::Ipv6, "[1::]"},
        {"http://[::ffff:192.168.0.1]/", Kind::Ipv6, "[::ffff:c0a8:1]"},
        {"http://[1:2:3:4:5:6:1.2.3.4]/", Kind::Ipv6, "[1:2:3:4:5:6:102:304]"},
        {"foo://[::1]/", Kind::Ipv6, "[::1]"},
    };
    expect_hosts(std::begin(cases), std::end(cases));
}

TEST(UrlHost, OpaqueHostsKeptAsWritten) {
    const HostCase cases[] = {
        {"foo://EXAMPLE.com/", Kind::Opaque, "EXAMPLE.com"},
        {"foo://ex%41mple/", Kind::Opaque, "ex%41mple"},
        {"foo://a%zz/", Kind::Opaque, "a%zz"},
        {"foo://h\xC3\xA9/", Kind::Opaque, "h%C3%A9"},
        {"foo://a\x7F"
         "b/",
         Kind::Opaque, "a%7Fb"},
        {"foo:///x", Kind::Empty, ""},
    };
    expect_hosts(std::begin(cases), std::end(cases));
}

TEST(UrlHost, MalformedHostsRejected) {
    struct Case {
        std::string_view input;
        std::string_view reason;
    };
    const Case cases[] = {
        {"https://a<b/", "forbidden"},
        {"https://a b/", "forbidden"},
        {"https://a^b/", "forbidden"},
        {"https://a|b/", "forbidden"},
        {"https://a\x7F"
         "b/",
         "forbidden"},
        {"https://a%/", "forbidden"},
        {"https://a%zz/", "forbidden"},
        {"https://a%2Fb/", "forbidden"},
        {"https://a%3A80/", "forbidden"},
        {"https://a%40b/", "forbidden"},
        {"https://a%00b/", "forbidden"},
        {"https://a%0Ab/", "forbidden"},
        {"https://a%FFb/", "UTF-8"},
        {"https://a%C3/", "UTF-8"},
        {"foo://a<b/", "forbidden"},
        {"foo://a b/", "forbidden"},
        {"foo://a\\b/", "forbidden"},
        {"https://xn--/", "Punycode"},
        {"https://xn--abc-/", "Punycode"},
        {"https://xn--zz/", "Punycode"},
        {"https://xn--99999999999999/", "Punycode"},
        {"https://xn--b\xC3\xBC"
         "cher.de/",
         "Punycode"},
        {"http://256.0.0.1/", "IPv4"},
        {"http://1.2.3.256/", "IPv4"},
        {"http://1.2.65536/", "IPv4"},
        {"http://4294967296/", "IPv4"},
        {"http://0x100000000/", "IPv4"},
        {"http://99999999999999999999999/", "IPv4"},
        {"http://18446744073709551617/", "IPv4"},
        {"http://0x10000000000000001/", "IPv4"},
        {"http://1.2.3.4.5/", "IPv4"},
        {"http://1..2/", "IPv4"},
        {"http://09.1/", "IPv4"},
        {"http://foo.09/", "IPv4"},
        {"http://foo.0x/", "IPv4"},
        {"http://[/", "IPv6"},
        {"http://[::1/", "IPv6"},
        {"http://[]/", "IPv6"},
        {"http://[::1]x/", "IPv6"},
        {"http://[:1]/", "IPv6"},
        {"http://[1:]/", "IPv6"},
        {"http://[1::2::3]/", "IPv6"},
        {"http://[1:2:3:4:5:6:7:8:9]/", "IPv6"},
        {"http://[1:2:3:4:5:6:7]/", "IPv6"},
        {"http://[12345::]/", "IPv6"},
        {"http://[::g]/", "IPv6"},
        {"http://[::1.2.3]/", "IPv6"},
        {"http://[::1.2.3.256]/", "IPv6"},
        {"http://[::1.2.3.4.5]/", "IPv6"},
        {"http://[::01.2.3.4]/", "IPv6"},
        {"http://[1:2:3:4:5:6:7:1.2.3.4]/", "IPv6"},
        {"http://[::%31]/", "IPv6"},
        {"http://::1/", "missing host"},
    };
    for (const Case& c : cases) expect_rejected(c.input, c.reason);
}

}  // namespace
}  // namespace shell
