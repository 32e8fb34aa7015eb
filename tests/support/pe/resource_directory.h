// The resources of a PE image: the three-level resource directory (type,
// name, language) flattened into one list in directory order, each with its
// data as a view into the image's file. A malformed directory is an error, never a read outside
// the file; a table or data entry reached twice is refused too, which keeps
// the walk linear in the size of the directory.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "pe/pe_image.h"
#include "shell/core/base/result.h"

namespace pe {

inline constexpr std::uint16_t kTypeIcon = 3;
inline constexpr std::uint16_t kTypeGroupIcon = 14;
inline constexpr std::uint16_t kTypeVersion = 16;
inline constexpr std::uint16_t kTypeManifest = 24;

// A numeric id or a name (as UTF-8).
using ResourceName = std::variant<std::uint16_t, std::string>;

std::string describe(const ResourceName& name);

struct Resource {
    ResourceName type;
    ResourceName name;
    std::uint16_t language = 0;
    std::uint32_t code_page = 0;
    Bytes data;
};

// An image without a resource directory has no resources.
shell::Result<std::vector<Resource>> read_resources(const PeImage& image);

}  // namespace pe
