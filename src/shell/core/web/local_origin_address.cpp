#include "shell/core/web/local_origin_address.h"

#include "shell/core/base/fatal.h"

namespace shell {

LocalPageRules local_page_rules() {
    auto origin = parse_url(kLocalOrigin);
    if (!origin) fatal("valid local origin", origin.error().text);
    return LocalPageRules{*origin, *origin, {}};
}

}  // namespace shell
