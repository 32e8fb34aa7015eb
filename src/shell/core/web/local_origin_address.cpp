/*
 * Builds the gate's rules for local pages from the two origin constants; one that does not parse
 * goes to fatal before its result is dereferenced.
 */
#include "shell/core/web/local_origin_address.h"

#include "shell/core/base/fatal.h"

namespace shell {

namespace {

LocalPageRules rules_for(std::string_view origin_text) {
    auto origin = parse_url(origin_text);
    if (!origin) fatal("valid local origin", origin.error().text);
    return LocalPageRules{*origin, *origin, {}};
}

}  // namespace

LocalPageRules local_page_rules() { return rules_for(kLocalOrigin); }

LocalPageRules local_host_page_rules() { return rules_for(kLocalHostOrigin); }

}  // namespace shell
