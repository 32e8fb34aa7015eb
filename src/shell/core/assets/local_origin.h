// Answers a request to the application's local origin from the embedded
// file table; never touches the file system. The requested name is tried
// as itself, with ".html" appended, with "/index.html" appended, and then
// as "index.html"; the first entry present that decompresses wins and is
// decompressed anew for every request. The response carries
// "Content-Type" and "Access-Control-Allow-Origin" (the requesting
// origin) and never a content-security policy.
//
// When no candidate can be served, which only damaged table data can
// cause, the answer is status 404, "text/plain" and the body kNotFoundBody,
// with the same two headers. Safe to call from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/core/assets/embedded_file_table.h"

namespace shell {

inline constexpr int kNotFoundStatus = 404;
inline constexpr std::string_view kNotFoundBody = "Not found";

struct AssetResponse {
    int status = 0;
    std::string content_type;
    std::vector<std::uint8_t> body;
    // Name and value, in the order they are to be sent.
    std::vector<std::pair<std::string, std::string>> headers;
};

// `request` is the whole URL ("scheme://host/path?query#fragment") or only
// its path; `requesting_origin` is the origin of the window that asked.
AssetResponse serve_local_origin(const EmbeddedFileTable& table, std::string_view request,
                                 std::string_view requesting_origin);

}  // namespace shell
