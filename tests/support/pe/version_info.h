// Decodes a version resource (type 16): the fixed part, the string tables
// with their strings in stored order, and the translation list. Keys and
// values come back as UTF-8, values without their terminating NUL. Every
// length is checked against its enclosing block; a block that does not fit,
// a child of an unknown kind or a string without its terminator is an error.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pe/little_endian.h"
#include "shell/core/base/result.h"

namespace pe {

struct FixedFileInfo {
    std::uint32_t signature = 0;
    std::uint32_t structure_version = 0;
    std::uint32_t file_version_high = 0;
    std::uint32_t file_version_low = 0;
    std::uint32_t product_version_high = 0;
    std::uint32_t product_version_low = 0;
    std::uint32_t flags_mask = 0;
    std::uint32_t flags = 0;
    std::uint32_t os = 0;
    std::uint32_t file_type = 0;
    std::uint32_t file_subtype = 0;
    std::uint32_t date_high = 0;
    std::uint32_t date_low = 0;
};

struct StringTable {
    std::string key;
    std::vector<std::pair<std::string, std::string>> strings;
};

struct Translation {
    std::uint16_t language = 0;
    std::uint16_t code_page = 0;
    bool operator==(const Translation&) const = default;
};

struct VersionInfo {
    FixedFileInfo fixed;
    std::vector<StringTable> string_tables;
    std::vector<Translation> translations;
};

shell::Result<VersionInfo> decode_version_info(Bytes resource);

}  // namespace pe
