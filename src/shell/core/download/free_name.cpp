#include "shell/core/download/free_name.h"

#include <string>

#include "shell/core/download/file_name.h"

namespace shell::download {

namespace {

// Read as UTF-8 whatever the system's narrow encoding.
std::filesystem::path utf8_path(const std::string& name) {
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(name.data()), name.size()));
}

}  // namespace

Result<std::filesystem::path> take_free_name(
    const std::filesystem::path& folder, std::string_view clean_name,
    const std::function<Result<PathTaken>(const std::filesystem::path&)>& take) {
    for (unsigned number = 0; number <= kMaxNameNumber; ++number) {
        const auto path = folder / utf8_path(numbered_name(clean_name, number));
        VELINOR_TRY_ASSIGN(const PathTaken taken, take(path));
        if (taken == PathTaken::Done) return path;
    }
    return fail("every numbered name of " + std::string(clean_name) + " is taken");
}

}  // namespace shell::download
