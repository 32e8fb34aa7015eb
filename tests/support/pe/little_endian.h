// Bounds-checked little-endian reads from a byte span: a read that would
// run past the end yields nothing instead of touching memory outside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace pe {

using Bytes = std::span<const std::uint8_t>;

inline bool fits(Bytes bytes, std::uint64_t at, std::uint64_t size) {
    return at <= bytes.size() && size <= bytes.size() - at;
}

inline std::optional<std::uint16_t> read_u16(Bytes bytes, std::uint64_t at) {
    if (!fits(bytes, at, 2)) return std::nullopt;
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

inline std::optional<std::uint32_t> read_u32(Bytes bytes, std::uint64_t at) {
    if (!fits(bytes, at, 4)) return std::nullopt;
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

inline std::optional<std::uint64_t> read_u64(Bytes bytes, std::uint64_t at) {
    const std::optional<std::uint32_t> low = read_u32(bytes, at);
    const std::optional<std::uint32_t> high = read_u32(bytes, at + 4);
    if (!low || !high) return std::nullopt;
    return std::uint64_t{*low} | std::uint64_t{*high} << 32;
}

}  // namespace pe
