// The permission authority, the application context's member that decides
// what page scripts may call on the native side: the shell's permission
// catalogue and the grant tables. This application grants nothing, so its
// tables are empty and every call is refused or fails (gate.h). Movable;
// fixed once built.
#pragma once

#include "shell/core/acl/grant_tables.h"
#include "shell/core/acl/permission_catalogue.h"

namespace shell {

struct PermissionAuthority {
    PermissionCatalogue catalogue;
    GrantTables grants;
};

// The full catalogue and empty grant tables, program-command switch off.
PermissionAuthority build_permission_authority();

}  // namespace shell
