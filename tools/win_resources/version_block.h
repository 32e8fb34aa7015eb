// The executable's version block (resource type 16): the fixed part with the
// version numbers, one string table "000004b0" (language neutral, UTF-16)
// naming company, description, file version, product and product version,
// and a translation list of that one language and code page.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/core/base/result.h"
#include "win_resources/resource_identity.h"

namespace win_resources {

shell::Result<std::vector<std::uint8_t>> version_block(const ResourceIdentity& identity);

}  // namespace win_resources
