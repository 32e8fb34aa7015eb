#include "shell/core/web/bridge.h"

#include <utility>

#include "shell/core/web/bridge_script.h"

namespace shell {

Result<std::unique_ptr<Bridge>> Bridge::create(PermissionAuthority authority,
                                               LocalPageRules local_pages,
                                               std::string_view transport, const SecureFill& fill) {
    VELINOR_TRY_ASSIGN(auto key, InvocationKey::draw(fill));
    std::string script = bridge_script(key, transport);
    return std::unique_ptr<Bridge>(new Bridge(std::move(script), std::move(key),
                                              std::move(authority), std::move(local_pages)));
}

Bridge::Bridge(std::string page_script, InvocationKey key, PermissionAuthority authority,
               LocalPageRules local_pages)
    : page_script_(std::move(page_script)),
      gate_(std::move(authority), std::move(key), std::move(local_pages)) {}

}  // namespace shell
