/*
 * Classifies schemes and writes the fields of a Url back as text. The writers only join the stored
 * pieces with their delimiters and escape nothing, so the fields must already be in encoded form.
 */
#include "shell/core/parse/url.h"

namespace shell {

bool is_special_scheme(std::string_view scheme) {
    return scheme == "file" || default_port(scheme).has_value();
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    return std::nullopt;
}

std::string Url::origin() const {
    if (scheme == "blob") {
        // A blob URL carries the origin of the URL in its path.
        const auto inner = parse_url(path);
        // A nested blob URL ends in "null" here, which keeps the recursion one level deep.
        if (inner && (inner->scheme == "http" || inner->scheme == "https")) {
            return inner->origin();
        }
        return "null";
    }
    // "file" has no default port, so its origin is "null" as well.
    if (!host || !default_port(scheme)) return "null";
    std::string out = scheme + "://" + host->text;
    if (port) out += ":" + std::to_string(*port);
    return out;
}

std::string Url::to_string() const {
    std::string out = scheme + ":";
    if (host) {
        out += "//";
        if (!username.empty() || !password.empty()) {
            out += username;
            if (!password.empty()) out += ":" + password;
            out += '@';
        }
        out += host->text;
        if (port) out += ":" + std::to_string(*port);
    } else if (path.starts_with("//")) {
        // Without "/." the first empty segment would read back as a host.
        out += "/.";
    }
    out += path;
    // An empty but present query still writes its "?", keeping "a:b?" distinct from "a:b".
    if (query) out += "?" + *query;
    if (fragment) out += "#" + *fragment;
    return out;
}

}  // namespace shell
