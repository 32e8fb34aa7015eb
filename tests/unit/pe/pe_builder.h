// Builds small 64-bit PE images with a resource section, so that tests can
// spell out any resource layout and then damage it at known offsets.
//
// Layout: headers, then the resource section at file offset 0x200 and image
// address 0x1000. The directory is laid out depth first: each table, then
// its children's tables, names, data entries and data in entry order. With
// one resource the root table is at 0, the type table at 24, the name table
// at 48, the data entry at 72 and the data at 88 (offsets in the section).
#pragma once

#include <cstdint>
#include <vector>

#include "pe/resource_directory.h"

namespace pe_test {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kResourceSectionOffset = 0x200;
inline constexpr std::uint32_t kResourceSectionAddress = 0x1000;
// File offsets of header fields that tests change.
inline constexpr std::size_t kPeHeaderOffset = 0x40;
inline constexpr std::size_t kOptionalHeaderOffset = kPeHeaderOffset + 24;
inline constexpr std::size_t kSectionTableOffset = kOptionalHeaderOffset + 240;

struct FixtureResource {
    pe::ResourceName type;
    pe::ResourceName name;
    std::uint16_t language = 1033;
    Bytes data;
};

struct PeRecipe {
    std::uint16_t machine = 0x8664;
    std::uint16_t subsystem = 2;
    std::uint64_t stack_reserve = 1024 * 1024;
    bool has_resource_directory = true;
    std::vector<FixtureResource> resources;
};

Bytes build_pe(const PeRecipe& recipe);

Bytes with_u16_at(Bytes bytes, std::size_t at, std::uint16_t value);
Bytes with_u32_at(Bytes bytes, std::size_t at, std::uint32_t value);

}  // namespace pe_test
