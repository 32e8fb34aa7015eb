// URL patterns for grants to remote pages: "<scheme>://<host>[:<port>][<path>]",
// each part a glob (glob.h), e.g. "https://*.example.com/*".
//
// A pattern is matched part by part against the parsed page URL, never as
// one string, so a "*" in the host cannot reach into the path and user info
// in the page URL cannot pose as a host. Scheme and host compare without
// regard to case. The pattern's host part is compared with the page's host,
// followed by ":<port>" when the page names a port other than its scheme's
// default. A pattern without a path matches the path "/" alone; query and
// fragment play no part. A page URL without a host, or a pattern without
// "://", matches nothing.
#pragma once

#include <string_view>

#include "shell/core/parse/url.h"

namespace shell {

bool url_pattern_matches(std::string_view pattern, const Url& page);

}  // namespace shell
