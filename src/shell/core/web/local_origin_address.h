// The application's local origin, "velinor://localhost": a URI scheme of our
// own that the backends register as secure and CORS-enabled and answer from
// the embedded files, and the rules by which the gate counts a page as local.
#pragma once

#include <string_view>

#include "shell/core/acl/page_classification.h"

namespace shell {

inline constexpr std::string_view kLocalScheme = "velinor";
inline constexpr std::string_view kLocalHost = "localhost";
inline constexpr std::string_view kLocalOrigin = "velinor://localhost";

// The front end is a directory, so the application's own address is the
// local origin itself; no custom protocols are registered.
LocalPageRules local_page_rules();

// An engine that lets a backend answer requests only by host name, not by a
// scheme of its own, serves the local origin at this https host instead.
inline constexpr std::string_view kLocalHostName = "velinor.localhost";
inline constexpr std::string_view kLocalHostOrigin = "https://velinor.localhost";

// The same rules, for the local origin served at that host.
LocalPageRules local_host_page_rules();

}  // namespace shell
