// IPv4 and IPv6 host addresses: parsing by the URL host rules, including the
// legacy IPv4 forms (hexadecimal and octal parts, fewer than four parts, a
// trailing dot), and their canonical serialisation.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/core/base/result.h"

namespace shell::url_internal {

using Ipv6Address = std::array<std::uint16_t, 8>;

// Whether an ASCII domain must be read as an IPv4 address: its last label
// (ignoring one trailing dot) is all digits or a valid IPv4 number.
bool ends_in_a_number(std::string_view domain);

Result<std::uint32_t> parse_ipv4(std::string_view text);

// Dotted decimal.
std::string serialize_ipv4(std::uint32_t address);

// text is the part between the brackets.
Result<Ipv6Address> parse_ipv6(std::string_view text);

// Lower-case hexadecimal, the first longest run of two or more zero pieces
// compressed to "::", without brackets.
std::string serialize_ipv6(const Ipv6Address& address);

}  // namespace shell::url_internal
