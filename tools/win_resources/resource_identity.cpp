/*
 * Turns the configuration's JSON text into the values the version block is built from, or into one
 * error text. The three required strings are fetched first, then the identifier is cut down to the
 * company and the version is parsed and range-checked. The first failure ends the work, so a
 * configuration with several mistakes reports one at a time. Each error that leaves here starts
 * with the configuration's name.
 */
#include "win_resources/resource_identity.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "shell/core/parse/semantic_version.h"

namespace win_resources {
namespace {

using nlohmann::json;

shell::Result<std::string> required_string(const json& config, const char* key,
                                           std::string_view config_name) {
    // A lookup with find can report a missing key, whereas operator[] on a const object must not
    // be given one. A number such as 1.0 is refused, not converted, while an empty string passes.
    auto found = config.find(key);
    if (found == config.end() || !found->is_string()) {
        return shell::fail(std::string(config_name) + ": \"" + key + "\" must be a string");
    }
    return found->get<std::string>();
}

// For com.example.app the dots are at 3 and 11, so the company is the 7 characters from index 4,
// "example". With a single dot, as in com.example, the rest of the text is taken; com..app fails
// as empty. The error texts are fragments that the caller puts after the quoted identifier.
shell::Result<std::string> company_from_identifier(const std::string& identifier) {
    const std::size_t first_dot = identifier.find('.');
    if (first_dot == std::string::npos) return shell::fail("has no second segment");
    const std::size_t second_dot = identifier.find('.', first_dot + 1);
    std::string company = identifier.substr(first_dot + 1, second_dot == std::string::npos
                                                               ? std::string::npos
                                                               : second_dot - first_dot - 1);
    if (company.empty()) return shell::fail("has an empty second segment");
    return company;
}

}  // namespace

shell::Result<ResourceIdentity> read_resource_identity(std::string_view config_json,
                                                       std::string_view config_name) {
    // With exceptions turned off, malformed text comes back as a discarded value instead of
    // throwing.
    const json config = json::parse(config_json, nullptr, false);
    if (config.is_discarded() || !config.is_object()) {
        return shell::fail(std::string(config_name) + ": not a JSON object");
    }
    auto product_name = required_string(config, "product_name", config_name);
    if (!product_name) return shell::fail(product_name.error());
    auto version_text = required_string(config, "version", config_name);
    if (!version_text) return shell::fail(version_text.error());
    auto identifier = required_string(config, "identifier", config_name);
    if (!identifier) return shell::fail(identifier.error());

    auto company = company_from_identifier(*identifier);
    if (!company) {
        return shell::fail(std::string(config_name) + ": identifier \"" + *identifier + "\" " +
                           company.error().text);
    }
    auto version = shell::parse_semantic_version(*version_text);
    const std::string version_where =
        std::string(config_name) + ": version \"" + *version_text + "\" ";
    if (!version) return shell::fail(version_where + "is not a semantic version");
    // The fixed part has room for neither, so it would claim a release the
    // strings do not name.
    if (!version->pre_release.empty() || !version->build.empty()) {
        return shell::fail(version_where + "has a pre-release or build part");
    }
    // The casts to 16 bits below would wrap without this limit: 65536 would become 0.
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint16_t>::max();
    if (version->major > kLargest || version->minor > kLargest || version->patch > kLargest) {
        return shell::fail(version_where + "has a number above 65535");
    }

    ResourceIdentity identity;
    identity.product_name = std::move(*product_name);
    identity.company_name = std::move(*company);
    identity.version_text = std::move(*version_text);
    // A semantic version has three numbers, so the fourth is always 0: "1.2.3" gives 1, 2, 3, 0.
    identity.version = {static_cast<std::uint16_t>(version->major),
                        static_cast<std::uint16_t>(version->minor),
                        static_cast<std::uint16_t>(version->patch), 0};
    return identity;
}

}  // namespace win_resources
