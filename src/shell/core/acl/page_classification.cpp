#include "shell/core/acl/page_classification.h"

#include <algorithm>
#include <string_view>

#include "shell/core/parse/ascii_case.h"

namespace shell {

namespace {

constexpr std::string_view kLocalhostSuffix = ".localhost";
constexpr std::string_view kOpaqueOrigin = "null";

bool same_scheme_and_host(const Url& page, const Url& origin) {
    return page.host && origin.host && page.scheme == origin.scheme && *page.host == *origin.host;
}

bool lies_under(const Url& page, const Url& base) {
    const std::string origin = page.origin();
    if (origin == kOpaqueOrigin || origin != base.origin()) return false;
    const std::string_view path = page.path;
    const std::string_view base_path = base.path;
    if (!path.starts_with(base_path)) return false;
    return path.size() == base_path.size() || base_path.ends_with('/') ||
           path[base_path.size()] == '/';
}

bool on_custom_protocol_host(const Url& page, const LocalPageRules& rules) {
    if (!page.host || page.scheme != rules.local_origin.scheme) return false;
    // Custom schemes leave hosts as written, so case is ignored here.
    const std::string_view host = page.host->text;
    if (host.size() <= kLocalhostSuffix.size() ||
        !equals_ignoring_ascii_case(host.substr(host.size() - kLocalhostSuffix.size()),
                                    kLocalhostSuffix)) {
        return false;
    }
    const std::string_view name = host.substr(0, host.size() - kLocalhostSuffix.size());
    return std::any_of(
        rules.custom_protocols.begin(), rules.custom_protocols.end(),
        [name](const std::string& protocol) { return equals_ignoring_ascii_case(protocol, name); });
}

}  // namespace

bool is_local_page(const Url& page, const LocalPageRules& rules) {
    return same_scheme_and_host(page, rules.local_origin) || lies_under(page, rules.app_address) ||
           on_custom_protocol_host(page, rules);
}

}  // namespace shell
