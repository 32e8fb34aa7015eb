#include "shell/core/acl/permission_authority.h"

namespace shell {

PermissionAuthority build_permission_authority() {
    return PermissionAuthority{.catalogue = build_permission_catalogue(), .grants = {}};
}

}  // namespace shell
