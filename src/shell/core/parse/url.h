// A URL parser after the WHATWG URL standard, for what the shell needs:
// scheme, user info, host (normalised), port, path, query and fragment.
// Malformed input yields an error value, never a crash.
//
// Limits of this parser:
// - only absolute URLs: there is no base URL, so relative references fail;
// - the input must be valid UTF-8 of at most kMaxUrlLength bytes;
// - domain to ASCII is simplified: ASCII letters are lower-cased and labels
//   with non-ASCII code points are Punycode-encoded behind "xn--" (at most
//   1024 code points each), without Unicode case mapping, normalisation or
//   validity checks, so such hosts may differ from a browser's form;
// - "file" URLs have an opaque origin.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/core/base/result.h"

namespace shell {

inline constexpr std::size_t kMaxUrlLength = 2 * 1024 * 1024;

struct Host {
    enum class Kind {
        Domain,  // ASCII, lower case (non-ASCII labels in their Punycode form)
        Ipv4,    // dotted decimal, as serialised
        Ipv6,    // with brackets, compressed as serialised
        Opaque,  // host of a non-special scheme, kept as written (percent-encoded)
        Empty,   // e.g. "file:///tmp"
    };
    Kind kind = Kind::Empty;
    std::string text;

    bool operator==(const Host&) const = default;
};

struct Url {
    std::string scheme;  // lower case, without ":"
    std::string username;
    std::string password;
    std::optional<Host> host;
    std::optional<std::uint16_t> port;    // absent when not given or equal to the scheme's default
    std::string path;                     // as serialised, percent-encoded
    std::optional<std::string> query;     // without "?"
    std::optional<std::string> fragment;  // without "#"

    // The origin as "scheme://host[:port]", or "null" for opaque origins.
    std::string origin() const;
    // The whole URL as serialised by the standard.
    std::string to_string() const;

    bool operator==(const Url&) const = default;
};

Result<Url> parse_url(std::string_view text);

// http, https, ws, wss, ftp and file: the schemes with hierarchical hosts.
bool is_special_scheme(std::string_view scheme);

// The default port of a special scheme; absent for "file" and other schemes.
std::optional<std::uint16_t> default_port(std::string_view scheme);

}  // namespace shell
