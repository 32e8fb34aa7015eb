// Semantic versions (major.minor.patch[-pre-release][+build]).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/core/base/result.h"

namespace shell {

struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::string pre_release;  // without "-", empty when absent
    std::string build;        // without "+", empty when absent

    bool operator==(const SemanticVersion&) const = default;
};

Result<SemanticVersion> parse_semantic_version(std::string_view text);

}  // namespace shell
