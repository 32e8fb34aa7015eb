/*
 * Gathers an icon set's images in memory, writes them to a staging tree named after the root with
 * ".tmp" added, and renames that tree to the root. The old trees are removed before the arguments
 * are checked, so the early returns need no cleanup of their own. Reading and checking end before
 * the first write, so a bad input file creates no folder.
 */
#include "icon_theme/write_icon_theme.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include "icon_theme/theme_images.h"

namespace icon_theme {
namespace {

namespace fs = std::filesystem;

shell::Result<std::vector<std::uint8_t>> read_file(const fs::path& path) {
    std::error_code ignored;
    if (!fs::is_regular_file(path, ignored)) return shell::fail("no such file");
    std::ifstream stream(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(stream),
                                    std::istreambuf_iterator<char>()};
    // Reaching the end of the file is not a fault, so only a failed open or a bad stream is
    // tested; an empty file gives an empty vector.
    if (!stream.is_open() || stream.bad()) return shell::fail("cannot read the file");
    return bytes;
}

shell::Result<std::vector<ThemeImage>> collect(const std::vector<fs::path>& files) {
    std::vector<ThemeImage> kept;
    std::set<std::string> sizes;
    for (const fs::path& file : files) {
        const auto bytes = read_file(file);
        if (!bytes) return shell::fail(file.string() + ": " + bytes.error().text);
        auto images = theme_images_of(file, *bytes);
        if (!images) return shell::fail(file.string() + ": " + images.error().text);
        for (ThemeImage& image : *images) {
            // insert reports false for a directory already taken: with 48x48.png listed before an
            // icon file that also holds 48x48, the PNG is kept and the other copy dropped.
            if (sizes.insert(image.size_directory).second) kept.push_back(std::move(image));
        }
    }
    // A set made up only of files that give nothing, such as .icns, ends here.
    if (kept.empty()) return shell::fail("the icon set gives no theme image");
    return kept;
}

shell::Status write_tree(const fs::path& root, const std::string& icon_name,
                         const std::vector<ThemeImage>& images) {
    std::error_code error;
    for (const ThemeImage& image : images) {
        const fs::path folder = root / image.size_directory / "apps";
        // The error is not looked at here because a missing folder makes the stream below fail to
        // open, which the flush test reports.
        fs::create_directories(folder, error);
        const fs::path path = folder / (icon_name + ".png");
        std::ofstream stream(path, std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(image.png.data()),
                     static_cast<std::streamsize>(image.png.size()));
        if (!stream.flush()) return shell::fail(path.string() + ": cannot write the file");
    }
    return shell::ok();
}

}  // namespace

shell::Status write_icon_theme(const fs::path& root, const std::string& icon_name,
                               const std::vector<fs::path>& files) {
    std::error_code error;
    fs::path staging = root;
    staging += ".tmp";
    fs::remove_all(staging, error);
    fs::remove_all(root, error);
    // A slash would point the path at a folder other than "apps", and an empty name would give a
    // file called just ".png".
    if (icon_name.empty() || icon_name.find('/') != std::string::npos) {
        return shell::fail("\"" + icon_name + "\" cannot name an icon file");
    }
    const auto images = collect(files);
    if (!images) return shell::fail(images.error());
    shell::Status written = write_tree(staging, icon_name, *images);
    if (written) {
        // The root has to be gone by now, as a directory cannot be renamed onto one that still has
        // entries.
        fs::rename(staging, root, error);
        if (error) written = shell::fail(root.string() + ": " + error.message());
    }
    // After a failed rename the staging tree still stands in full, so it is removed in that case
    // too.
    if (!written) fs::remove_all(staging, error);
    return written;
}

}  // namespace icon_theme
