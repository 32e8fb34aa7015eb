#include "shell/core/download/file_name.h"

#include <algorithm>
#include <array>

#include "shell/core/parse/ascii_case.h"
#include "shell/core/parse/utf8.h"

namespace shell::download {

namespace {

// Extensions longer than this are taken as part of the name.
constexpr std::size_t kMaxExtensionBytes = 16;

bool is_refused(char32_t c) {
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f)) return true;
    // Direction marks and overrides can disguise an extension.
    if (c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) ||
        (c >= 0x2066 && c <= 0x2069)) {
        return true;
    }
    // Line and paragraph separators break the name across lines where it is shown.
    if (c == 0x2028 || c == 0x2029) return true;
    return std::u32string_view(U"<>:\"|?*").find(c) != std::u32string_view::npos;
}

// White space and the characters that draw as nothing: a run of them can
// push the real extension out of sight.
bool looks_blank(char32_t c) {
    switch (c) {
        case 0x0020:
        case 0x00a0:
        case 0x115f:
        case 0x1160:
        case 0x1680:
        case 0x180e:
        case 0x200b:
        case 0x202f:
        case 0x205f:
        case 0x2060:
        case 0x2800:
        case 0x3000:
        case 0x3164:
        case 0xfeff:
        case 0xffa0:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200a;
    }
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

// Position of the extension's dot, or npos; ".tar.gz" and the like count whole.
std::size_t extension_start(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || name.size() - dot > kMaxExtensionBytes ||
        name.substr(dot).find(' ') != std::string_view::npos) {
        return std::string_view::npos;
    }
    const auto inner = name.rfind('.', dot - 1);
    if (inner != std::string_view::npos && inner > 0 &&
        ascii_lowercase(name.substr(inner, dot - inner)) == ".tar") {
        return inner;
    }
    return dot;
}

// Cuts text to at most max bytes without splitting a character.
std::string_view cut_utf8(std::string_view text, std::size_t max) {
    if (text.size() <= max) return text;
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
    return text.substr(0, end);
}

bool is_device_name(std::string_view name) {
    const std::string stem = ascii_lowercase(name.substr(0, name.find('.')));
    static constexpr std::array<std::string_view, 4> kPlain = {"con", "prn", "aux", "nul"};
    if (std::find(kPlain.begin(), kPlain.end(), stem) != kPlain.end()) return true;
    return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) &&
           stem[3] >= '1' && stem[3] <= '9';
}

std::string trim_ends(std::string_view text) {
    const auto first = text.find_first_not_of(". ");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(". ");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::string clean_file_name(std::string_view suggested) {
    const auto slash = suggested.find_last_of("/\\");
    if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);

    const std::string repaired = repair_utf8(suggested);
    std::string kept;
    for (const char32_t c : decode_utf8(repaired).value_or(std::u32string())) {
        if (is_refused(c)) continue;
        if (!looks_blank(c)) {
            append_utf8(kept, c);
        } else if (!kept.ends_with(' ')) {
            kept += ' ';
        }
    }
    std::string name = trim_ends(kept);
    if (name.empty()) return std::string(kFallbackName);
    // The extension is always seen right after the name.
    if (const auto dot = extension_start(name); dot != std::string::npos && name[dot - 1] == ' ') {
        name.erase(dot - 1, 1);
    }
    if (is_device_name(name)) name = "_" + name;

    if (name.size() > kMaxNameBytes) {
        const auto dot = extension_start(name);
        const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
        const std::string_view stem =
            std::string_view(name).substr(0, name.size() - extension.size());
        name = trim_ends(cut_utf8(stem, kMaxNameBytes - extension.size())) + extension;
    }
    return name;
}

std::string numbered_name(std::string_view clean_name, unsigned number) {
    if (number == 0) return std::string(clean_name);
    const auto dot = extension_start(clean_name);
    const std::string_view stem = clean_name.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : clean_name.substr(dot);
    return std::string(stem) + " (" + std::to_string(number) + ")" + std::string(extension);
}

std::string partial_name(std::string_view clean_name, std::string_view tag) {
    std::string partial = ".";
    partial.append(clean_name).append(".").append(tag).append(".part");
    return partial;
}

bool is_partial_name(std::string_view file_name) {
    constexpr std::string_view kSuffix = ".part";
    // The dot, one character of the name at least, the dot before the tag.
    if (!file_name.starts_with('.') || !file_name.ends_with(kSuffix) ||
        file_name.size() < 3 + kPartialTagLength + kSuffix.size()) {
        return false;
    }
    const std::string_view tag =
        file_name.substr(file_name.size() - kSuffix.size() - kPartialTagLength, kPartialTagLength);
    const bool hexadecimal = std::all_of(tag.begin(), tag.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
    return hexadecimal &&
           file_name[file_name.size() - kSuffix.size() - kPartialTagLength - 1] == '.';
}

}  // namespace shell::download
