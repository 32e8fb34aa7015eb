#include "win_resources/resource_files.h"

#include "icons/ico_directory.h"
#include "icons/png_decoder.h"
#include "win_resources/application_manifest.h"
#include "win_resources/group_icon.h"
#include "win_resources/resource_identity.h"
#include "win_resources/version_block.h"

namespace win_resources {
namespace {

constexpr std::string_view kGroupIconName = "icon_group.bin";
constexpr std::string_view kVersionName = "version.bin";
constexpr std::string_view kManifestName = "application.manifest";

std::string as_string(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string icon_file_name(std::size_t index) {
    return "icon_" + std::to_string(index + 1) + ".png";
}

std::string resource_line(std::string_view id, std::string_view type, std::string_view file) {
    return std::string(id) + " " + std::string(type) + " \"" + std::string(file) + "\"\n";
}

std::string resource_script(std::string_view config_name, std::string_view ico_name,
                            std::size_t icon_count) {
    std::string script = "// Generated from " + std::string(config_name) + " and " +
                         std::string(ico_name) + "; do not edit.\n";
    script += "LANGUAGE 9, 1\n\n";  // English (United States), 1033
    for (std::size_t i = 0; i < icon_count; ++i) {
        script += resource_line(std::to_string(i + 1), "3", icon_file_name(i));
    }
    script += resource_line("32512", "14", kGroupIconName);
    script += resource_line("1", "16", kVersionName);
    script += resource_line("1", "24", kManifestName);
    return script;
}

}  // namespace

shell::Result<std::vector<GeneratedFile>> resource_files(std::string_view config_json,
                                                         std::string_view config_name,
                                                         std::span<const std::uint8_t> ico,
                                                         std::string_view ico_name) {
    auto identity = read_resource_identity(config_json, config_name);
    if (!identity) return shell::fail(identity.error());
    auto version = version_block(*identity);
    if (!version) return shell::fail(std::string(config_name) + ": " + version.error().text);

    const std::string ico_where = std::string(ico_name) + ": ";
    auto entries = icons::read_ico_directory(ico);
    if (!entries) return shell::fail(ico_where + entries.error().text);
    std::vector<GeneratedFile> files;
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const icons::IcoEntry& entry = (*entries)[i];
        const std::span<const std::uint8_t> data = icons::ico_image_data(ico, entry);
        const std::string image = "image " + std::to_string(i + 1);
        if (!icons::has_png_signature(data))
            return shell::fail(ico_where + image + " is not a PNG");
        if (entry.bit_count != 32) {
            return shell::fail(ico_where + image + " has " + std::to_string(entry.bit_count) +
                               " bits per pixel, not 32");
        }
        files.push_back({icon_file_name(i), as_string(data)});
    }

    files.push_back({std::string(kGroupIconName), as_string(group_icon_directory(*entries))});
    files.push_back({std::string(kVersionName), as_string(*version)});
    files.push_back({std::string(kManifestName), std::string(application_manifest())});
    files.push_back({std::string(kResourceScriptName),
                     resource_script(config_name, ico_name, entries->size())});
    return files;
}

}  // namespace win_resources
