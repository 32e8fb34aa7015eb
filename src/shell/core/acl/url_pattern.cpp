#include "shell/core/acl/url_pattern.h"

#include <string>

#include "shell/core/acl/glob.h"
#include "shell/core/parse/ascii_case.h"

namespace shell {

namespace {

constexpr std::string_view kSchemeEnd = "://";

}  // namespace

bool url_pattern_matches(std::string_view pattern, const Url& page) {
    if (!page.host) return false;
    const auto scheme_end = pattern.find(kSchemeEnd);
    if (scheme_end == std::string_view::npos) return false;
    const std::string_view rest = pattern.substr(scheme_end + kSchemeEnd.size());
    const auto path_start = rest.find('/');
    const std::string_view authority = rest.substr(0, path_start);
    const std::string_view path =
        path_start == std::string_view::npos ? std::string_view("/") : rest.substr(path_start);

    std::string page_authority = ascii_lowercase(page.host->text);
    if (page.port) page_authority.append(":").append(std::to_string(*page.port));

    return glob_matches(ascii_lowercase(pattern.substr(0, scheme_end)), page.scheme) &&
           glob_matches(ascii_lowercase(authority), page_authority) &&
           glob_matches(path, page.path);
}

}  // namespace shell
