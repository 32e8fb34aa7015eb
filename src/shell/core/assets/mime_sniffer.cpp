#include "shell/core/assets/mime_sniffer.h"

#include <algorithm>
#include <array>

#include "shell/core/parse/ascii_case.h"

namespace shell {
namespace {

using Bytes = std::span<const std::uint8_t>;
using namespace std::string_view_literals;

// Only the start of a file decides its type.
constexpr std::size_t kHeaderLength = 1445;

constexpr std::array kHtmlOpenings = {
    "<!DOCTYPE HTML"sv,
    "<HTML"sv,
    "<HEAD"sv,
    "<SCRIPT"sv,
    "<IFRAME"sv,
    "<H1"sv,
    "<DIV"sv,
    "<FONT"sv,
    "<TABLE"sv,
    "<A"sv,
    "<STYLE"sv,
    "<TITLE"sv,
    "<B"sv,
    "<BODY"sv,
    "<BR"sv,
    "<P"sv,
    "<!--"sv,
};

// A pattern matches where the header's bytes, masked, equal it; without a
// mask every byte is compared.
struct Signature {
    std::string_view pattern;
    std::string_view type;
    std::string_view mask = {};
};

constexpr std::array kSignatures = {
    Signature{"%PDF-"sv, "application/pdf"sv},
    Signature{"\xFE\xFF"sv, "text/plain"sv},
    Signature{"\xFF\xFE"sv, "text/plain"sv},
    Signature{"\xEF\xBB\xBF"sv, "text/plain"sv},
    Signature{"GIF87a"sv, "image/gif"sv},
    Signature{"GIF89a"sv, "image/gif"sv},
    Signature{"\x89PNG\r\n\x1A\n"sv, "image/png"sv},
    Signature{"\xFF\xD8\xFF"sv, "image/jpeg"sv},
    Signature{"RIFF\0\0\0\0WEBPVP"sv, "image/webp"sv,
              "\xFF\xFF\xFF\xFF\0\0\0\0\xFF\xFF\xFF\xFF\xFF\xFF"sv},
    Signature{"BM"sv, "image/bmp"sv},
    Signature{"\0\0\1\0"sv, "image/x-icon"sv},
    Signature{"\0\0\2\0"sv, "image/x-icon"sv},
    Signature{"wOFF"sv, "font/woff"sv},
    Signature{"wOF2"sv, "font/woff2"sv},
    Signature{"OTTO"sv, "font/otf"sv},
    Signature{"\0\1\0\0"sv, "font/ttf"sv},
    Signature{"\0asm"sv, "application/wasm"sv},
};

bool is_whitespace(std::uint8_t byte) {
    return byte == 0x09 || byte == 0x0A || byte == 0x0C || byte == 0x0D || byte == 0x20;
}

bool is_tag_terminator(std::uint8_t byte) { return byte == 0x20 || byte == 0x3E; }

bool is_binary(std::uint8_t byte) {
    return byte <= 0x08 || byte == 0x0B || (byte >= 0x0E && byte <= 0x1A) ||
           (byte >= 0x1C && byte <= 0x1F);
}

Bytes skip_whitespace(Bytes bytes) {
    const auto first = std::find_if_not(bytes.begin(), bytes.end(), is_whitespace);
    return bytes.subspan(static_cast<std::size_t>(first - bytes.begin()));
}

std::string_view as_text(Bytes bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool matches(Bytes bytes, const Signature& signature) {
    if (bytes.size() < signature.pattern.size()) return false;
    for (std::size_t i = 0; i < signature.pattern.size(); ++i) {
        const auto mask = signature.mask.empty() ? std::uint8_t{0xFF}
                                                 : static_cast<std::uint8_t>(signature.mask[i]);
        if ((bytes[i] & mask) != static_cast<std::uint8_t>(signature.pattern[i])) return false;
    }
    return true;
}

bool is_html(Bytes bytes) {
    const Bytes markup = skip_whitespace(bytes);
    return std::any_of(kHtmlOpenings.begin(), kHtmlOpenings.end(), [&](std::string_view opening) {
        return markup.size() > opening.size() &&
               starts_with_ignoring_ascii_case(as_text(markup), opening) &&
               is_tag_terminator(markup[opening.size()]);
    });
}

std::uint32_t read_big_endian(Bytes bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
}

bool has_bytes_at(Bytes bytes, std::size_t offset, std::string_view expected) {
    return bytes.size() >= offset && as_text(bytes).substr(offset).starts_with(expected);
}

// An "ftyp" box whose major or one of whose compatible brands starts with "mp4".
bool is_mp4(Bytes bytes) {
    if (bytes.size() < 12 || !has_bytes_at(bytes, 4, "ftyp")) return false;
    const std::size_t box_size = read_big_endian(bytes);
    if (box_size > bytes.size() || box_size % 4 != 0) return false;
    if (has_bytes_at(bytes, 8, "mp4")) return true;
    for (std::size_t brand = 16; brand + 4 <= box_size; brand += 4) {
        if (has_bytes_at(bytes, brand, "mp4")) return true;
    }
    return false;
}

// An EBML header that names "webm" as its document type.
bool is_webm(Bytes bytes) {
    if (!has_bytes_at(bytes, 0, "\x1A\x45\xDF\xA3")) return false;
    const std::string_view head = as_text(bytes.first(std::min<std::size_t>(bytes.size(), 64)));
    return head.find("webm") != std::string_view::npos;
}

}  // namespace

std::optional<std::string_view> sniff_mime_type(std::span<const std::uint8_t> body) {
    const Bytes header = body.first(std::min(body.size(), kHeaderLength));
    if (is_html(header)) return "text/html";
    if (has_bytes_at(skip_whitespace(header), 0, "<?xml")) return "text/xml";
    for (const Signature& signature : kSignatures) {
        if (matches(header, signature)) return signature.type;
    }
    if (is_mp4(header)) return "video/mp4";
    if (is_webm(header)) return "video/webm";
    if (std::none_of(header.begin(), header.end(), is_binary)) return "text/plain";
    return std::nullopt;
}

}  // namespace shell
