// The shell's permission catalogue: for each of the nine command groups
// (path, event, window, webview, app, image, resource, menu, tray) one
// permission per command that allows just it and one that denies just it,
// plus the group's default set; and the umbrella entry "core", with no
// permissions of its own, whose default set names the nine groups' default
// sets. Names follow command_name.h. The catalogue grants nothing by itself:
// only grant tables decide calls. Built from a compile-time table; the views
// below point into that static data.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

enum class Effect { Allow, Deny };

struct Permission {
    Effect effect = Effect::Allow;
    std::string_view command;  // the one command this permission governs
};

struct CatalogueEntry {
    std::string_view description;
    // Keyed by the permission's name within the entry, e.g. "allow-show".
    std::map<std::string, Permission, std::less<>> permissions;
    // Qualified references: "<group>:allow-<command>" or "<group>:default".
    std::vector<std::string_view> default_set;
};

using PermissionCatalogue = std::map<std::string, CatalogueEntry, std::less<>>;

inline constexpr std::string_view kUmbrellaEntry = "core";

PermissionCatalogue build_permission_catalogue();

}  // namespace shell
