// The context the build generates from the application's configuration.

#include <gtest/gtest.h>

#include "main/generated_sources.h"

namespace {

shell::ApplicationContext built() {
    auto built = generated::build_context(generated::embedded_file_table());
    EXPECT_TRUE(built.has_value());
    return std::move(*built);
}

shell::Context built_context() { return built().context; }

TEST(GeneratedContext, HoldsTheApplicationsIdentityAndPackage) {
    const auto context = built_context();
    const auto& identity = context.config.identity;
    EXPECT_EQ(identity.product_name, "Velinor");
    EXPECT_EQ(identity.version, "1.0.0");
    EXPECT_EQ(identity.identifier, "sk.orvalis.velinor");
    EXPECT_FALSE(identity.main_executable_name.has_value());

    const auto& package = context.package_info;
    EXPECT_EQ(package.name, "Velinor");
    EXPECT_EQ(package.package_name, "velinor-desktop");
    EXPECT_EQ(package.version, (shell::SemanticVersion{1, 0, 0, "", ""}));
    EXPECT_EQ(package.authors, "ORVALIS s. r. o.");
    EXPECT_EQ(package.description, "Desktop aplikácia Velinor");
}

TEST(GeneratedContext, LeavesTheShellDefaultsExceptFrontendAndIcons) {
    const auto context = built_context();
    const auto& app = context.config.app;
    EXPECT_TRUE(app.windows.empty());
    EXPECT_FALSE(app.tray_icon.has_value());
    EXPECT_FALSE(app.global_script_interface);
    EXPECT_FALSE(app.content_security_policy.has_value());
    EXPECT_FALSE(app.freeze_prototype);
    EXPECT_FALSE(app.local_file_protocol);
    EXPECT_EQ(app.pattern, shell::PagePattern::Plain);
    EXPECT_TRUE(app.capabilities.empty());
    EXPECT_TRUE(app.extra_headers.empty());

    EXPECT_FALSE(context.config.build.development_server.has_value());
    EXPECT_EQ(context.config.build.frontend,
              (shell::FrontendLocation{shell::FrontendLocation::Kind::Directory, {"../dist"}}));
    EXPECT_EQ(
        context.config.bundle.icons,
        (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                  "icons/icon.icns", "icons/icon.ico"}));
    EXPECT_TRUE(context.config.plugins.empty());
    EXPECT_FALSE(context.config.plugins.contains("any-plugin"));
}

TEST(GeneratedContext, CarriesIconsFilesAndPermissions) {
    const auto whole = built();
    const auto& context = whole.context;
    EXPECT_FALSE(context.application_icon.has_value());
    EXPECT_FALSE(context.tray_icon.has_value());
    ASSERT_TRUE(context.default_window_icon.has_value());
    EXPECT_EQ(context.default_window_icon->width, 32u);
    EXPECT_EQ(context.default_window_icon->height, 32u);
    EXPECT_EQ(context.default_window_icon->rgba.size(), 4096u);

    EXPECT_EQ(whole.web.embedded_files.files.size(), 1u);
    EXPECT_TRUE(whole.web.embedded_files.files.contains("/index.html"));
    EXPECT_TRUE(whole.web.embedded_files.global_hashes.empty());
    EXPECT_TRUE(whole.web.embedded_files.html_hashes.empty());

    EXPECT_FALSE(context.global_page_scripts.has_value());
    EXPECT_EQ(context.pattern, shell::PagePattern::Plain);

    const auto& authority = whole.web.permission_authority;
    EXPECT_FALSE(authority.catalogue.empty());
    EXPECT_TRUE(authority.grants.allowed.empty());
    EXPECT_TRUE(authority.grants.denied.empty());
    EXPECT_TRUE(authority.grants.command_scopes.empty());
    EXPECT_TRUE(authority.grants.global_scopes.empty());
    EXPECT_FALSE(authority.grants.program_commands_need_grants);
}

}  // namespace
