#include "shell/core/parse/host_parser.h"

#include <algorithm>
#include <string>

#include "shell/core/parse/domain_to_ascii.h"
#include "shell/core/parse/ip_address.h"
#include "shell/core/parse/percent_decoding.h"
#include "shell/core/parse/percent_encoding.h"
#include "shell/core/parse/utf8.h"

namespace shell::url_internal {
namespace {

bool is_forbidden_host_code_point(char c) {
    switch (c) {
        case '\0':
        case '\t':
        case '\n':
        case '\r':
        case ' ':
        case '#':
        case '/':
        case ':':
        case '<':
        case '>':
        case '?':
        case '@':
        case '[':
        case '\\':
        case ']':
        case '^':
        case '|':
            return true;
        default:
            return false;
    }
}

bool is_forbidden_domain_code_point(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return is_forbidden_host_code_point(c) || byte <= 0x1F || c == '%' || byte == 0x7F;
}

Result<Host> parse_opaque_host(std::string_view input) {
    if (std::any_of(input.begin(), input.end(), is_forbidden_host_code_point)) {
        return fail("forbidden character in host");
    }
    if (input.empty()) return Host{Host::Kind::Empty, ""};
    std::string text;
    append_percent_encoded(text, input, EncodeSet::C0Control);
    return Host{Host::Kind::Opaque, std::move(text)};
}

}  // namespace

Result<Host> parse_host(std::string_view input, bool special) {
    if (input.starts_with('[')) {
        if (!input.ends_with(']')) return fail("unclosed IPv6 address");
        VELINOR_TRY_ASSIGN(auto address, parse_ipv6(input.substr(1, input.size() - 2)));
        return Host{Host::Kind::Ipv6, "[" + serialize_ipv6(address) + "]"};
    }
    if (!special) return parse_opaque_host(input);

    const std::string domain = percent_decode(input);
    if (!is_valid_utf8(domain)) return fail("host is not valid UTF-8");
    VELINOR_TRY_ASSIGN(auto ascii, domain_to_ascii(domain));
    if (std::any_of(ascii.begin(), ascii.end(), is_forbidden_domain_code_point)) {
        return fail("forbidden character in host");
    }
    if (ends_in_a_number(ascii)) {
        VELINOR_TRY_ASSIGN(auto address, parse_ipv4(ascii));
        return Host{Host::Kind::Ipv4, serialize_ipv4(address)};
    }
    return Host{Host::Kind::Domain, std::move(ascii)};
}

}  // namespace shell::url_internal
