#include "shell/core/acl/permission_catalogue.h"

#include <string>

#include "shell/core/acl/catalogue_groups.h"
#include "shell/core/acl/command_name.h"

namespace shell {

namespace {

CatalogueEntry entry_from(const catalogue::GroupData& group) {
    CatalogueEntry entry{.description = group.description,
                         .permissions = {},
                         .default_set = {group.default_set.begin(), group.default_set.end()}};
    for (const std::string_view command : group.commands) {
        entry.permissions.emplace(std::string(kAllowPrefix).append(command),
                                  Permission{Effect::Allow, command});
        entry.permissions.emplace(std::string(kDenyPrefix).append(command),
                                  Permission{Effect::Deny, command});
    }
    return entry;
}

}  // namespace

PermissionCatalogue build_permission_catalogue() {
    PermissionCatalogue catalogue;
    for (const catalogue::GroupData& group : catalogue::kGroups) {
        catalogue.emplace(group.key, entry_from(group));
    }
    catalogue.emplace(catalogue::kUmbrella.key, entry_from(catalogue::kUmbrella));
    return catalogue;
}

}  // namespace shell
