#include "context_source.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "generated_output/cpp_literal.h"

namespace context_gen {

namespace {

using nlohmann::json;

// Every value lands in the output as a C++ string literal.
constexpr auto& literal = generated_output::cpp_string_literal;

shell::Result<std::string> required_string(const json& object, const char* key,
                                           std::string_view where) {
    auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return shell::fail(std::string(where) + ": \"" + key + "\" must be a string");
    }
    return found->get<std::string>();
}

}  // namespace

shell::Result<std::string> generate_context_source(std::string_view config_json,
                                                   std::string_view config_name) {
    const json config = json::parse(config_json, nullptr, false);
    if (config.is_discarded() || !config.is_object()) {
        return shell::fail(std::string(config_name) + ": not a JSON object");
    }
    VELINOR_TRY_ASSIGN(auto product_name, required_string(config, "product_name", config_name));
    VELINOR_TRY_ASSIGN(auto version, required_string(config, "version", config_name));
    VELINOR_TRY_ASSIGN(auto identifier, required_string(config, "identifier", config_name));
    VELINOR_TRY_ASSIGN(auto frontend, required_string(config, "frontend", config_name));

    auto icons = config.find("icons");
    if (icons == config.end() || !icons->is_array()) {
        return shell::fail(std::string(config_name) + ": \"icons\" must be a list of paths");
    }
    auto package = config.find("package");
    if (package == config.end() || !package->is_object()) {
        return shell::fail(std::string(config_name) + ": \"package\" must be an object");
    }
    const std::string package_where = std::string(config_name) + ": package";
    VELINOR_TRY_ASSIGN(auto package_name, required_string(*package, "name", package_where));
    VELINOR_TRY_ASSIGN(auto authors, required_string(*package, "authors", package_where));
    VELINOR_TRY_ASSIGN(auto description, required_string(*package, "description", package_where));

    auto plugins = config.find("plugins");
    if (plugins != config.end() && !plugins->is_object()) {
        return shell::fail(std::string(config_name) + ": \"plugins\" must be an object");
    }

    std::ostringstream out;
    out << "// Generated from " << config_name << "; do not edit.\n"
        << "#include \"main/generated_sources.h\"\n"
        << "#include \"main/generated_window_icon.h\"\n"
        << "#include \"shell/core/acl/permission_authority.h\"\n"
        << "#include \"shell/core/parse/semantic_version.h\"\n\n"
        << "#include <cstddef>\n#include <string>\n#include <utility>\n\n"
        << "namespace generated {\n\n"
        << "shell::Result<shell::ApplicationContext> build_context("
           "shell::EmbeddedFileTable embedded_files) {\n"
        << "    shell::ApplicationContext built;\n"
        << "    auto& context = built.context;\n"
        << "    auto& identity = context.config.identity;\n"
        << "    identity.product_name = " << literal(product_name) << ";\n"
        << "    identity.version = " << literal(version) << ";\n"
        << "    identity.identifier = " << literal(identifier) << ";\n"
        << "    context.config.build.frontend = shell::FrontendLocation{"
        << "shell::FrontendLocation::Kind::Directory, {" << literal(frontend) << "}};\n";
    for (const auto& icon : *icons) {
        if (!icon.is_string()) {
            return shell::fail(std::string(config_name) + ": \"icons\" must be a list of paths");
        }
        out << "    context.config.bundle.icons.emplace_back(" << literal(icon.get<std::string>())
            << ");\n";
    }
    if (plugins != config.end()) {
        for (const auto& [name, value] : plugins->items()) {
            out << "    context.config.plugins.emplace(" << literal(name) << ", "
                << literal(value.dump()) << ");\n";
        }
    }
    out << "\n    auto version = shell::parse_semantic_version(" << literal(version) << ");\n"
        << "    if (!version) {\n"
        << "        return shell::fail(\"package version \" + std::string(" << literal(version)
        << ") + \" is not a semantic version: \" + version.error().text);\n"
        << "    }\n"
        << "    context.package_info.name = " << literal(product_name) << ";\n"
        << "    context.package_info.version = std::move(*version);\n"
        << "    context.package_info.authors = " << literal(authors) << ";\n"
        << "    context.package_info.description = " << literal(description) << ";\n"
        << "    context.package_info.package_name = " << literal(package_name) << ";\n\n"
        << "    built.web.permission_authority = shell::build_permission_authority();\n"
        << "    context.default_window_icon = shell::ImageView{\n"
        << "        {kDefaultWindowIconRgba, std::size_t{kDefaultWindowIconWidth} * "
           "kDefaultWindowIconHeight * 4},\n"
        << "        kDefaultWindowIconWidth, kDefaultWindowIconHeight};\n"
        << "    built.web.embedded_files = std::move(embedded_files);\n"
        << "    context.pattern = shell::PagePattern::Plain;\n"
        << "    return built;\n"
        << "}\n\n"
        << "}  // namespace generated\n";
    return out.str();
}

}  // namespace context_gen
