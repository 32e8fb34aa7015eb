/*
 * Picks a reader by file extension and turns a file into PNG byte strings, each paired with a size
 * directory. A PNG's size is parsed from its name and checked against the decoded pixels, while an
 * icon file's images are checked against its directory. Decoding serves only as a check: the bytes
 * handed on are the original PNG data, not a re-encoding. One bad image fails the whole file.
 */
#include "icon_theme/theme_images.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "icons/ico_directory.h"
#include "icons/png_decoder.h"

namespace icon_theme {
namespace {

struct NamedSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t scale = 1;
};

std::string lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char may hold.
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string size_text(std::uint32_t width, std::uint32_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// Reads a whole positive number from the front of `text` and drops it.
std::optional<std::uint32_t> take_number(std::string_view& text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // For an unsigned type from_chars accepts neither a sign nor leading space, and it reports a
    // value beyond 32 bits as an error, so "+48", "0" and "4294967296" all give nothing.
    if (error != std::errc{} || end == text.data() || value == 0) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

bool take(std::string_view& text, char expected) {
    if (text.empty() || text.front() != expected) return false;
    text.remove_prefix(1);
    return true;
}

// "<w>x<h>" or "<w>x<h>@<s>x".
std::optional<NamedSize> parse_size_name(std::string_view stem) {
    NamedSize size;
    const auto width = take_number(stem);
    if (!width || !take(stem, 'x')) return std::nullopt;
    const auto height = take_number(stem);
    if (!height) return std::nullopt;
    size.width = *width;
    size.height = *height;
    if (stem.empty()) return size;
    if (!take(stem, '@')) return std::nullopt;
    const auto scale = take_number(stem);
    // The stem must be used up here: "128x128@2x" gives 128, 128 and 2, while "128x128@2" and
    // "128x128@2x-dark" are refused.
    if (!scale || !take(stem, 'x') || !stem.empty()) return std::nullopt;
    size.scale = *scale;
    return size;
}

std::string size_directory(std::uint32_t side, std::uint32_t scale) {
    std::string name = size_text(side, side);
    if (scale > 1) name += "@" + std::to_string(scale);
    return name;
}

shell::Result<std::vector<ThemeImage>> from_png(const std::filesystem::path& file,
                                                std::span<const std::uint8_t> bytes) {
    const auto named = parse_size_name(file.stem().string());
    if (!named) {
        return shell::fail(
            "cannot tell the size from the name; expected <w>x<h>.png or "
            "<w>x<h>@<s>x.png");
    }
    // size_directory takes a single side, so an image that is not square has no directory to go
    // to.
    if (named->width != named->height) return shell::fail("theme icons must be square");
    const auto image = icons::decode_png(bytes);
    if (!image) return shell::fail(image.error());
    // Multiplied in 64 bits so that a large scale cannot wrap round to a matching side;
    // "128x128@2x" asks for 256 pixels.
    const std::uint64_t expected_side = std::uint64_t{named->width} * named->scale;
    if (image->width != expected_side || image->height != expected_side) {
        return shell::fail("the image is " + size_text(image->width, image->height) +
                           " but its name asks for " +
                           size_text(static_cast<std::uint32_t>(expected_side),
                                     static_cast<std::uint32_t>(expected_side)));
    }
    return std::vector<ThemeImage>{
        {size_directory(named->width, named->scale), {bytes.begin(), bytes.end()}}};
}

shell::Result<std::vector<ThemeImage>> from_ico(std::span<const std::uint8_t> bytes) {
    const auto entries = icons::read_ico_directory(bytes);
    if (!entries) return shell::fail(entries.error());
    std::vector<ThemeImage> images;
    for (std::size_t index = 0; index < entries->size(); ++index) {
        const icons::IcoEntry& entry = (*entries)[index];
        const std::string name = "image " + std::to_string(index + 1) + " (" +
                                 size_text(entry.width, entry.height) + ")";
        const auto data = icons::ico_image_data(bytes, entry);
        // Tested ahead of decoding so that an image stored in another format is named as such, by
        // its place in the file.
        if (!icons::has_png_signature(data)) return shell::fail(name + " is not a PNG");
        const auto image = icons::decode_png(data);
        if (!image) return shell::fail(name + ": " + image.error().text);
        if (image->width != entry.width || image->height != entry.height) {
            return shell::fail(name + " holds a " + size_text(image->width, image->height) +
                               " image");
        }
        if (entry.width != entry.height) return shell::fail(name + " is not square");
        // An icon directory has no field for a scale, so a 256x256 image goes under "256x256" and
        // not under "128x128@2".
        images.push_back({size_directory(entry.width, 1), {data.begin(), data.end()}});
    }
    return images;
}

}  // namespace

shell::Result<std::vector<ThemeImage>> theme_images_of(const std::filesystem::path& file,
                                                       std::span<const std::uint8_t> bytes) {
    const std::string extension = lower(file.extension().string());
    if (extension == ".png") return from_png(file, bytes);
    if (extension == ".ico") return from_ico(bytes);
    // An empty list counts as success, so the caller passes over the file without failing the set.
    return std::vector<ThemeImage>{};
}

}  // namespace icon_theme
