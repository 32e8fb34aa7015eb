// The host step of the URL parser: "[...]" is an IPv6 literal; for a
// non-special scheme any other host is opaque (kept, percent-encoded); for a
// special scheme the host is percent-decoded, made ASCII by domain_to_ascii
// and read as an IPv4 address when its last label is a number.
#pragma once

#include <string_view>

#include "shell/core/base/result.h"
#include "shell/core/parse/url.h"

namespace shell::url_internal {

// input is non-empty for special schemes.
Result<Host> parse_host(std::string_view input, bool special);

}  // namespace shell::url_internal
