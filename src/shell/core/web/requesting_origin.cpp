/*
 * Joins scheme and host into an origin, adding a port only where the parsed address carries one;
 * an empty host gives "null".
 */
#include "shell/core/web/requesting_origin.h"

#include "shell/core/parse/url.h"

namespace shell {

std::string requesting_origin(std::string_view page_address) {
    auto url = parse_url(page_address);
    if (!url || !url->host || url->host->text.empty()) return "null";
    std::string origin = url->scheme + "://" + url->host->text;
    if (url->port) origin += ":" + std::to_string(*url->port);
    return origin;
}

}  // namespace shell
