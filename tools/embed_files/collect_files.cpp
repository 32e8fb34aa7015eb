#include "embed_files/collect_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace embed_files {
namespace {

namespace fs = std::filesystem;

shell::Result<std::vector<std::uint8_t>> read_file(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return shell::fail("cannot read '" + path.string() + "'");
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(stream),
                                    std::istreambuf_iterator<char>()};
    if (stream.bad()) return shell::fail("cannot read '" + path.string() + "'");
    return bytes;
}

}  // namespace

shell::Result<std::vector<SourceFile>> collect_files(const fs::path& directory) {
    std::error_code error;
    if (!fs::is_directory(directory, error)) {
        return shell::fail("front-end directory '" + directory.string() + "' does not exist");
    }
    std::vector<SourceFile> files;
    fs::recursive_directory_iterator entry(directory, error);
    for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        if (entry->is_directory(error)) continue;
        if (!entry->is_regular_file(error)) {
            return shell::fail("'" + entry->path().string() + "' is not a regular file");
        }
        shell::Result<std::vector<std::uint8_t>> bytes = read_file(entry->path());
        if (!bytes) return shell::fail(bytes.error());
        files.push_back({"/" + entry->path().lexically_relative(directory).generic_string(),
                         std::move(bytes).value()});
    }
    if (error) {
        return shell::fail("cannot list '" + directory.string() + "': " + error.message());
    }
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.key < b.key; });
    return files;
}

}  // namespace embed_files
