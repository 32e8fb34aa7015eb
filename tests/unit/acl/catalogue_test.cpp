#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include "shell/core/acl/command_name.h"
#include "shell/core/acl/permission_authority.h"
#include "shell/core/acl/permission_catalogue.h"

namespace shell {
namespace {

const std::set<std::string> kGroupKeys = {"app",      "event", "image",   "menu",  "path",
                                          "resource", "tray",  "webview", "window"};

std::pair<std::string_view, std::string_view> split_reference(std::string_view reference) {
    const auto separator = reference.find(kGroupSeparator);
    if (separator == std::string_view::npos) return {};
    return {reference.substr(0, separator), reference.substr(separator + 1)};
}

TEST(PermissionCatalogue, HoldsTheNineGroupsAndTheUmbrella) {
    const PermissionCatalogue catalogue = build_permission_catalogue();
    std::set<std::string> keys;
    for (const auto& [key, entry] : catalogue) keys.insert(key);
    std::set<std::string> expected = kGroupKeys;
    expected.insert(std::string(kUmbrellaEntry));
    EXPECT_EQ(keys, expected);
}

TEST(PermissionCatalogue, EveryGroupCommandHasAnAllowAndADenyThatGovernJustIt) {
    for (const auto& [key, entry] : build_permission_catalogue()) {
        if (key == kUmbrellaEntry) continue;
        SCOPED_TRACE(key);
        EXPECT_FALSE(entry.permissions.empty());
        for (const auto& [name, permission] : entry.permissions) {
            SCOPED_TRACE(name);
            const bool allow = permission.effect == Effect::Allow;
            const std::string_view prefix = allow ? kAllowPrefix : kDenyPrefix;
            EXPECT_EQ(name, std::string(prefix).append(permission.command));
            const std::string twin =
                std::string(allow ? kDenyPrefix : kAllowPrefix).append(permission.command);
            const auto found = entry.permissions.find(twin);
            ASSERT_NE(found, entry.permissions.end()) << twin;
            EXPECT_NE(found->second.effect, permission.effect);
            EXPECT_EQ(found->second.command, permission.command);
        }
    }
}

TEST(PermissionCatalogue, GroupDefaultSetsNameExistingAllowingPermissionsOfTheirOwnGroup) {
    const PermissionCatalogue catalogue = build_permission_catalogue();
    for (const auto& [key, entry] : catalogue) {
        if (key == kUmbrellaEntry) continue;
        SCOPED_TRACE(key);
        EXPECT_FALSE(entry.default_set.empty());
        for (const std::string_view reference : entry.default_set) {
            SCOPED_TRACE(reference);
            const auto [group, permission] = split_reference(reference);
            EXPECT_EQ(group, key);
            const auto found = entry.permissions.find(permission);
            ASSERT_NE(found, entry.permissions.end());
            EXPECT_EQ(found->second.effect, Effect::Allow);
        }
    }
}

TEST(PermissionCatalogue, UmbrellaHasNoPermissionsAndListsTheNineDefaultSets) {
    const PermissionCatalogue catalogue = build_permission_catalogue();
    const CatalogueEntry& umbrella = catalogue.at(std::string(kUmbrellaEntry));
    EXPECT_TRUE(umbrella.permissions.empty());
    std::set<std::string> listed;
    for (const std::string_view reference : umbrella.default_set) {
        const auto [group, set] = split_reference(reference);
        EXPECT_EQ(set, kDefaultSet) << reference;
        EXPECT_TRUE(catalogue.contains(group)) << reference;
        listed.insert(std::string(group));
    }
    EXPECT_EQ(umbrella.default_set.size(), kGroupKeys.size());
    EXPECT_EQ(listed, kGroupKeys);
}

TEST(PermissionCatalogue, WindowDefaultSetHoldsQueriesButNoChanges) {
    const PermissionCatalogue catalogue = build_permission_catalogue();
    const auto& window = catalogue.at("window").default_set;
    const auto holds = [&window](std::string_view reference) {
        return std::find(window.begin(), window.end(), reference) != window.end();
    };
    EXPECT_TRUE(holds("window:allow-is-visible"));
    EXPECT_TRUE(holds("window:allow-title"));
    EXPECT_FALSE(holds("window:allow-show"));
    EXPECT_FALSE(holds("window:allow-close"));
    EXPECT_FALSE(holds("window:allow-set-title"));
}

TEST(PermissionCatalogue, ChannelDataFetchBelongsToNoGroup) {
    const CommandName fetch = split_command_name(kChannelDataFetch);
    EXPECT_FALSE(fetch.program);
    EXPECT_FALSE(build_permission_catalogue().contains(fetch.group));
}

TEST(PermissionAuthority, CarriesTheCatalogueAndGrantsNothing) {
    const PermissionAuthority authority = build_permission_authority();
    EXPECT_EQ(authority.catalogue.size(), kGroupKeys.size() + 1);
    EXPECT_TRUE(authority.grants.allowed.empty());
    EXPECT_TRUE(authority.grants.denied.empty());
    EXPECT_TRUE(authority.grants.command_scopes.empty());
    EXPECT_TRUE(authority.grants.global_scopes.empty());
    EXPECT_FALSE(authority.grants.program_commands_need_grants);
}

}  // namespace
}  // namespace shell
