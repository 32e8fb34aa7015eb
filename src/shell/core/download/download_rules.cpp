#include "shell/core/download/download_rules.h"

#include "shell/core/parse/url.h"

namespace shell::download {

namespace {

std::filesystem::path normal(const std::filesystem::path& path) {
    auto normal = path.lexically_normal();
    // "/home/user/" and "/home/user" name the same folder.
    if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path()) {
        normal = normal.parent_path();
    }
    return normal;
}

}  // namespace

bool accepts_download(std::string_view address) {
    const auto url = parse_url(address);
    if (!url) return false;
    return url->scheme == "https" || url->scheme == "blob" || url->scheme == "data";
}

bool is_complete(std::uint64_t received, std::optional<std::uint64_t> announced) {
    return !announced || received >= *announced;
}

std::filesystem::path downloads_folder(const std::optional<std::filesystem::path>& configured,
                                       const std::filesystem::path& home) {
    if (configured && !configured->empty() && configured->is_absolute() &&
        normal(*configured) != normal(home)) {
        return *configured;
    }
    return home / "Downloads";
}

}  // namespace shell::download
