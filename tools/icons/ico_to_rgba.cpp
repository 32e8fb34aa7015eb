/*
 * Joins reading, decoding and rendering into one result, either text or an error that starts with
 * the input path, and hands it to replace_generated_file, which alone touches the output.
 */
#include "icons/ico_to_rgba.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "generated_output/generated_output.h"
#include "icons/first_ico_image.h"
#include "icons/window_icon_source.h"

namespace icons {
namespace {

namespace fs = std::filesystem;

shell::Result<std::vector<std::uint8_t>> read_file(const fs::path& path) {
    std::error_code ignored;
    // One status answers both tests, so a missing path and a directory get different messages; a
    // status that cannot be read falls to the second.
    const fs::file_status status = fs::status(path, ignored);
    if (status.type() == fs::file_type::not_found) return shell::fail("no such file");
    if (!fs::is_regular_file(status)) return shell::fail("not a regular file");
    std::ifstream stream(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(stream),
                                    std::istreambuf_iterator<char>()};
    if (!stream.is_open() || stream.bad()) return shell::fail("cannot read the file");
    return bytes;
}

shell::Result<std::string> source_for(const fs::path& input) {
    shell::Result<std::vector<std::uint8_t>> file = read_file(input);
    if (!file) return shell::fail(input.string() + ": " + file.error().text);
    shell::Result<RgbaImage> image = decode_first_ico_image(*file);
    if (!image) return shell::fail(input.string() + ": " + image.error().text);
    // generic_string uses forward slashes on every platform, so the name in the generated text
    // does not vary with the native separator.
    return window_icon_source(*image, input.generic_string());
}

}  // namespace

shell::Status ico_to_rgba(const fs::path& input, const fs::path& output) {
    return generated_output::replace_generated_file(output, source_for(input));
}

}  // namespace icons
