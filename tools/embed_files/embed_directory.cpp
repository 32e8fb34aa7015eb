#include "embed_files/embed_directory.h"

#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "embed_files/brotli_encoder.h"
#include "embed_files/collect_files.h"
#include "embed_files/table_source.h"

namespace embed_files {
namespace {

namespace fs = std::filesystem;

shell::Result<std::string> table_source_for(const fs::path& directory) {
    shell::Result<std::vector<SourceFile>> files = collect_files(directory);
    if (!files) return shell::fail(files.error());
    std::vector<CompressedFile> compressed;
    for (const SourceFile& file : *files) {
        shell::Result<std::vector<std::uint8_t>> stream = compress_brotli(file.bytes);
        if (!stream) return shell::fail(file.key + ": " + stream.error().text);
        compressed.push_back({file.key, file.bytes.size(), std::move(stream).value()});
    }
    return render_table_source(compressed);
}

// Written beside the target and renamed over it, so that no reader ever
// sees half a file.
shell::Status write_file(const fs::path& path, const std::string& text) {
    fs::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        stream.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!stream.flush()) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return shell::fail("cannot write '" + temporary.string() + "'");
        }
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) {
        fs::remove(temporary, error);
        return shell::fail("cannot write '" + path.string() + "'");
    }
    return shell::ok();
}

}  // namespace

shell::Status embed_directory(const fs::path& directory, const fs::path& output) {
    shell::Result<std::string> source = table_source_for(directory);
    shell::Status written = source ? write_file(output, *source) : shell::fail(source.error());
    if (!written) {
        // A stale table from an earlier run must not be compiled in its place.
        std::error_code ignored;
        fs::remove(output, ignored);
    }
    return written;
}

}  // namespace embed_files
