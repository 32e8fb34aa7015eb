// What the executable's version block says about the product, read from the
// application configuration: the product name, the company (the second
// segment of the reverse-domain identifier) and the version, both as written
// and as the four numbers of the block's fixed part.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/core/base/result.h"

namespace win_resources {

struct ResourceIdentity {
    std::string product_name;
    std::string company_name;
    std::string version_text;
    std::array<std::uint16_t, 4> version{};
};

shell::Result<ResourceIdentity> read_resource_identity(std::string_view config_json,
                                                       std::string_view config_name);

}  // namespace win_resources
