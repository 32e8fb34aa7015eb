// The application context: identity, configuration, icons, permission
// authority and embedded files. Built once at start-up (from generated
// code), then moved into the shell, which owns it until the process ends.
// Nothing in it changes after it is built. It comes in two parts: the record
// the program reads through the application handle, and what the shell
// consumes when it starts its web views.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/core/acl/permission_authority.h"
#include "shell/core/assets/embedded_file_table.h"
#include "shell/core/context/image.h"
#include "shell/core/parse/semantic_version.h"

namespace shell {

enum class PagePattern { Plain, Isolated };

struct Identity {
    std::optional<std::string> product_name;
    std::optional<std::string> version;
    std::string identifier;
    std::optional<std::string> main_executable_name;
};

// Windows and tray icons the shell would create by itself; the application
// declares none, so only the count matters to the shell.
struct ConfiguredWindow {
    std::string label;
};
struct ConfiguredTrayIcon {
    std::string icon_path;
};

struct ApplicationSection {
    std::vector<ConfiguredWindow> windows;
    std::optional<ConfiguredTrayIcon> tray_icon;
    bool global_script_interface = false;
    std::optional<std::string> content_security_policy;
    bool freeze_prototype = false;
    bool local_file_protocol = false;
    PagePattern pattern = PagePattern::Plain;
    std::vector<std::string> capabilities;
    std::map<std::string, std::string> extra_headers;
};

struct FrontendLocation {
    enum class Kind { Url, Directory, Files };
    Kind kind = Kind::Directory;
    // One entry for a URL or a directory, the list for files.
    std::vector<std::string> values;

    bool operator==(const FrontendLocation&) const = default;
};

struct BuildSection {
    std::optional<std::string> development_server;
    std::optional<FrontendLocation> frontend;
};

struct BundleSection {
    std::vector<std::string> icons;
};

struct ApplicationConfig {
    Identity identity;
    ApplicationSection app;
    BuildSection build;
    BundleSection bundle;
    // Plugin name to its settings as JSON text.
    std::map<std::string, std::string, std::less<>> plugins;
};

struct PackageInfo {
    std::string name;
    SemanticVersion version;
    std::string authors;
    std::string description;
    std::string package_name;
};

// Members the shell never acts on (the application section, the build and
// bundle sections, plugins, the application and tray icons, global page
// scripts, the pattern) are carried because the configuration defines them.
struct Context {
    ApplicationConfig config;
    PackageInfo package_info;
    std::optional<std::vector<std::uint8_t>> application_icon;
    std::optional<ImageView> default_window_icon;
    std::optional<ImageView> tray_icon;
    std::optional<std::vector<std::string>> global_page_scripts;
    PagePattern pattern = PagePattern::Plain;
};

// The gate's tables and the local origin's files, handed over once.
struct WebStartup {
    PermissionAuthority permission_authority;
    EmbeddedFileTable embedded_files;
};

struct ApplicationContext {
    Context context;
    WebStartup web;
};

}  // namespace shell
