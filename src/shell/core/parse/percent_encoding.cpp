/*
 * Membership tests on single bytes decide what the encoder escapes; it copies the rest unchanged.
 * The query set extends the control set, and the path set extends the query set, so a byte added
 * to an inner set spreads to the outer ones. The percent sign is in none of the sets, so escapes
 * already present in the text are not escaped twice.
 */
#include "shell/core/parse/percent_encoding.h"

namespace shell::url_internal {
namespace {

bool in_c0_control_set(unsigned char byte) { return byte < 0x20 || byte > 0x7E; }

bool in_query_set(unsigned char byte) {
    return in_c0_control_set(byte) || byte == ' ' || byte == '"' || byte == '#' || byte == '<' ||
           byte == '>';
}

bool in_path_set(unsigned char byte) {
    return in_query_set(byte) || byte == '?' || byte == '^' || byte == '`' || byte == '{' ||
           byte == '}';
}

}  // namespace

bool in_encode_set(unsigned char byte, EncodeSet set) {
    switch (set) {
        case EncodeSet::C0Control:
            return in_c0_control_set(byte);
        case EncodeSet::Fragment:
            return in_c0_control_set(byte) || byte == ' ' || byte == '"' || byte == '<' ||
                   byte == '>' || byte == '`';
        case EncodeSet::Query:
            return in_query_set(byte);
        case EncodeSet::SpecialQuery:
            return in_query_set(byte) || byte == '\'';
        case EncodeSet::Path:
            return in_path_set(byte);
        case EncodeSet::Userinfo:
            return in_path_set(byte) || byte == '/' || byte == ':' || byte == ';' || byte == '=' ||
                   byte == '@' || (byte >= '[' && byte <= '^') || byte == '|';
    }
    // Reached only for a value outside the enumeration; every byte is then escaped.
    return true;
}

void append_percent_encoded(std::string& out, std::string_view bytes, EncodeSet set) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    for (const char c : bytes) {
        // Where char is signed, a byte above 0x7F would otherwise give a negative index into the
        // digit table.
        const auto byte = static_cast<unsigned char>(c);
        if (in_encode_set(byte, set)) {
            out += '%';
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0x0F];
        } else {
            out += c;
        }
    }
}

}  // namespace shell::url_internal
