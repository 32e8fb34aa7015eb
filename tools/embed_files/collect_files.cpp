/*
 * Walks a directory tree and loads each regular file into memory, pairing its bytes with a key
 * made from its relative path. The first entry that cannot be read or is of another kind ends the
 * walk with an error naming its path, so callers get the full list or none.
 */
#include "embed_files/collect_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

namespace embed_files {
namespace {

namespace fs = std::filesystem;

// Appending, rather than prefixing a temporary string, also keeps g++ 12
// from a false -Wrestrict warning at -O2.
std::string describe(std::string_view what, const fs::path& path) {
    std::string text(what);
    text += " '";
    text += path.string();
    text += '\'';
    return text;
}

shell::Result<std::vector<std::uint8_t>> read_file(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return shell::fail(describe("cannot read", path));
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(stream),
                                    std::istreambuf_iterator<char>()};
    if (stream.bad()) return shell::fail(describe("cannot read", path));
    return bytes;
}

}  // namespace

shell::Result<std::vector<SourceFile>> collect_files(const fs::path& directory) {
    std::error_code error;
    if (!fs::is_directory(directory, error)) {
        return shell::fail(describe("front-end directory", directory) + " does not exist");
    }
    std::vector<SourceFile> files;
    fs::recursive_directory_iterator entry(directory, error);
    // A failure to open the directory or to advance ends the loop through error, which is checked
    // only after it.
    for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        // Skips just the entry itself; the iterator still descends into the directory on the next
        // increment.
        if (entry->is_directory(error)) continue;
        if (!entry->is_regular_file(error)) {
            return shell::fail(describe("not a regular file:", entry->path()));
        }
        VELINOR_TRY_ASSIGN(auto bytes, read_file(entry->path()));
        std::string key = "/";
        // With directory "web", the file "web/css/a.css" gets the key "/css/a.css".
        key += entry->path().lexically_relative(directory).generic_string();
        files.push_back({std::move(key), std::move(bytes)});
    }
    if (error) {
        std::string text = describe("cannot list", directory);
        text += ": ";
        text += error.message();
        return shell::fail(std::move(text));
    }
    // Directory iteration has no specified order; sorting keeps the generated source the same from
    // one run to the next.
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.key < b.key; });
    return files;
}

}  // namespace embed_files
