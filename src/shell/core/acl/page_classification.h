// Whether a calling page is local (the application's own) or remote.
// A page is local when any of these holds:
//   1. its scheme and host equal those of the local origin;
//   2. its address lies under the application's own address: same origin,
//      and its path equals that address's path or continues it after a "/";
//   3. its host is "<custom protocol>.localhost" for a custom protocol
//      registered with the shell, and its scheme is the local origin's.
// Every other page, including one whose address does not parse, is remote.
#pragma once

#include <string>
#include <vector>

#include "shell/core/parse/url.h"

namespace shell {

struct LocalPageRules {
    Url local_origin;
    // The local origin itself when the front end is a directory.
    Url app_address;
    std::vector<std::string> custom_protocols;  // names as registered
};

bool is_local_page(const Url& page, const LocalPageRules& rules);

}  // namespace shell
