// Everything the resource compiler needs for the executable's resources: a
// resource script and the files it names, all beside each other. Every
// resource is in language 1033 (English, United States) and is included as
// raw data, so that each field is as written here and none is left to the
// compiler's own defaults: the icon images (type 3, ids 1 to n, as PNG),
// the icon group (type 14, id 32512), the version block (type 16, id 1) and
// the manifest (type 24, id 1). Pure: the same input gives the same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/base/result.h"

namespace win_resources {

struct GeneratedFile {
    std::string name;
    std::string bytes;
};

// The script comes last, so that a caller writing the files in order never
// leaves a script that names a file not yet written.
shell::Result<std::vector<GeneratedFile>> resource_files(std::string_view config_json,
                                                         std::string_view config_name,
                                                         std::span<const std::uint8_t> ico,
                                                         std::string_view ico_name);

inline constexpr std::string_view kResourceScriptName = "resources.rc";

}  // namespace win_resources
