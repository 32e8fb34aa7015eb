#include "shell/core/parse/ip_address.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace shell::url_internal {
namespace {

// Larger than any valid part, small enough that value * 16 + 15 cannot wrap.
constexpr std::uint64_t kSaturatedPart = std::uint64_t{1} << 33;

std::optional<unsigned> digit_value(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// "0x" or "0X" starts a hexadecimal part, another leading "0" an octal one;
// "0x" alone is zero.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    unsigned radix = 10;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        radix = 16;
    } else if (text.size() >= 2 && text[0] == '0') {
        text.remove_prefix(1);
        radix = 8;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        const auto digit = digit_value(c);
        if (!digit || *digit >= radix) return std::nullopt;
        value = std::min(value * radix + *digit, kSaturatedPart);
    }
    return value;
}

}  // namespace

bool ends_in_a_number(std::string_view domain) {
    if (!domain.empty() && domain.back() == '.') domain.remove_suffix(1);
    const std::size_t last_dot = domain.rfind('.');
    const std::string_view last =
        last_dot == std::string_view::npos ? domain : domain.substr(last_dot + 1);
    if (!last.empty() && std::all_of(last.begin(), last.end(), is_ascii_digit)) return true;
    return parse_ipv4_number(last).has_value();
}

Result<std::uint32_t> parse_ipv4(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (parts.size() > 1 && parts.back().empty()) parts.pop_back();
    if (parts.size() > 4) return fail("IPv4 address with more than four parts");

    std::vector<std::uint64_t> numbers;
    for (const std::string_view part : parts) {
        const auto number = parse_ipv4_number(part);
        if (!number) return fail("invalid IPv4 address part");
        numbers.push_back(*number);
    }
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255) return fail("IPv4 address part above 255");
    }
    const std::size_t last_bits = 8 * (5 - numbers.size());
    if (numbers.back() >= (std::uint64_t{1} << last_bits)) {
        return fail("IPv4 address out of range");
    }
    std::uint64_t address = numbers.back();
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        address += numbers[i] << (8 * (3 - i));
    }
    return static_cast<std::uint32_t>(address);
}

std::string serialize_ipv4(std::uint32_t address) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += std::to_string((address >> shift) & 0xFFu);
        if (shift > 0) out += '.';
    }
    return out;
}

Result<Ipv6Address> parse_ipv6(std::string_view text) {
    Ipv6Address address{};
    std::size_t piece_index = 0;
    std::optional<std::size_t> compress;
    std::size_t pos = 0;
    const auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };

    if (!text.empty() && text[0] == ':') {
        if (at(1) != ':') return fail("IPv6 address starts with a single colon");
        pos = 2;
        ++piece_index;
        compress = piece_index;
    }
    while (pos < text.size()) {
        if (piece_index == 8) return fail("IPv6 address with too many pieces");
        if (text[pos] == ':') {
            if (compress) return fail("IPv6 address with more than one \"::\"");
            ++pos;
            ++piece_index;
            compress = piece_index;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        while (length < 4 && pos < text.size() && digit_value(text[pos])) {
            value = value * 0x10 + *digit_value(text[pos]);
            ++pos;
            ++length;
        }
        if (pos < text.size() && text[pos] == '.') {
            if (length == 0) return fail("invalid IPv4 part in IPv6 address");
            pos -= length;
            if (piece_index > 6) return fail("IPv4 part in IPv6 address comes too late");
            int numbers_seen = 0;
            while (pos < text.size()) {
                if (numbers_seen > 0) {
                    if (text[pos] != '.' || numbers_seen >= 4) {
                        return fail("invalid IPv4 part in IPv6 address");
                    }
                    ++pos;
                }
                if (!is_ascii_digit(at(pos))) return fail("invalid IPv4 part in IPv6 address");
                std::optional<unsigned> ipv4_piece;
                while (is_ascii_digit(at(pos))) {
                    const auto number = static_cast<unsigned>(text[pos] - '0');
                    if (!ipv4_piece) {
                        ipv4_piece = number;
                    } else if (*ipv4_piece == 0) {
                        return fail("invalid IPv4 part in IPv6 address");
                    } else {
                        ipv4_piece = *ipv4_piece * 10 + number;
                    }
                    if (*ipv4_piece > 255) return fail("invalid IPv4 part in IPv6 address");
                    ++pos;
                }
                address[piece_index] =
                    static_cast<std::uint16_t>(address[piece_index] * 0x100 + *ipv4_piece);
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
            }
            if (numbers_seen != 4) return fail("invalid IPv4 part in IPv6 address");
            break;
        }
        if (pos < text.size() && text[pos] == ':') {
            ++pos;
            if (pos == text.size()) return fail("IPv6 address ends with a single colon");
        } else if (pos < text.size()) {
            return fail("invalid character in IPv6 address");
        }
        address[piece_index] = static_cast<std::uint16_t>(value);
        ++piece_index;
    }

    if (compress) {
        std::size_t swaps = piece_index - *compress;
        piece_index = 7;
        while (piece_index != 0 && swaps > 0) {
            std::swap(address[piece_index], address[*compress + swaps - 1]);
            --piece_index;
            --swaps;
        }
    } else if (piece_index != 8) {
        return fail("IPv6 address with too few pieces");
    }
    return address;
}

std::string serialize_ipv6(const Ipv6Address& address) {
    std::optional<std::size_t> compress;
    std::size_t longest = 1;
    for (std::size_t i = 0; i < address.size();) {
        std::size_t run = 0;
        while (i + run < address.size() && address[i + run] == 0) ++run;
        if (run > longest) {
            longest = run;
            compress = i;
        }
        i += run == 0 ? 1 : run;
    }

    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (compress && i == *compress) {
            out += i == 0 ? "::" : ":";
            i += longest - 1;
            continue;
        }
        bool leading = true;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const unsigned digit = (address[i] >> shift) & 0xFu;
            if (leading && digit == 0 && shift > 0) continue;
            leading = false;
            out += kHexDigits[digit];
        }
        if (i != 7) out += ':';
    }
    return out;
}

}  // namespace shell::url_internal
