#include "shell/core/assets/content_type.h"

#include <algorithm>
#include <array>
#include <string>

#include "shell/core/assets/mime_sniffer.h"
#include "shell/core/parse/ascii_case.h"

namespace shell {
namespace {

using namespace std::string_view_literals;

struct ExtensionType {
    std::string_view extension;
    std::string_view type;
};

constexpr std::string_view kHtml = "text/html";

constexpr std::array kExtensionTypes = {
    ExtensionType{"avif"sv, "image/avif"sv},
    ExtensionType{"bmp"sv, "image/bmp"sv},
    ExtensionType{"css"sv, "text/css"sv},
    ExtensionType{"csv"sv, "text/csv"sv},
    ExtensionType{"gif"sv, "image/gif"sv},
    ExtensionType{"htm"sv, kHtml},
    ExtensionType{"html"sv, kHtml},
    ExtensionType{"ico"sv, "image/x-icon"sv},
    ExtensionType{"jpeg"sv, "image/jpeg"sv},
    ExtensionType{"jpg"sv, "image/jpeg"sv},
    ExtensionType{"js"sv, "text/javascript"sv},
    ExtensionType{"json"sv, "application/json"sv},
    ExtensionType{"mjs"sv, "text/javascript"sv},
    ExtensionType{"mp3"sv, "audio/mpeg"sv},
    ExtensionType{"mp4"sv, "video/mp4"sv},
    ExtensionType{"otf"sv, "font/otf"sv},
    ExtensionType{"pdf"sv, "application/pdf"sv},
    ExtensionType{"png"sv, "image/png"sv},
    ExtensionType{"svg"sv, "image/svg+xml"sv},
    ExtensionType{"ttf"sv, "font/ttf"sv},
    ExtensionType{"txt"sv, "text/plain"sv},
    ExtensionType{"wasm"sv, "application/wasm"sv},
    ExtensionType{"webm"sv, "video/webm"sv},
    ExtensionType{"webp"sv, "image/webp"sv},
    ExtensionType{"woff"sv, "font/woff"sv},
    ExtensionType{"woff2"sv, "font/woff2"sv},
    ExtensionType{"xml"sv, "application/xml"sv},
};

// The text after the last "." of the last path segment, in lower case.
std::string extension_of(std::string_view name) {
    const std::string_view segment = name.substr(name.rfind('/') + 1);
    const std::size_t dot = segment.rfind('.');
    if (dot == std::string_view::npos) return {};
    return ascii_lowercase(segment.substr(dot + 1));
}

}  // namespace

std::string_view content_type_for_name(std::string_view name) {
    const std::string extension = extension_of(name);
    const auto entry =
        std::find_if(kExtensionTypes.begin(), kExtensionTypes.end(),
                     [&](const ExtensionType& known) { return known.extension == extension; });
    return entry == kExtensionTypes.end() ? kHtml : entry->type;
}

std::string_view choose_content_type(std::string_view requested_name,
                                     std::span<const std::uint8_t> body) {
    const std::optional<std::string_view> sniffed = sniff_mime_type(body);
    if (!sniffed || *sniffed == "text/plain" || extension_of(requested_name) == "svg") {
        return content_type_for_name(requested_name);
    }
    return *sniffed;
}

}  // namespace shell
