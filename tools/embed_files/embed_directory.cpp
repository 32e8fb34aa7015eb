/*
 * Chains the steps from a directory to a C++ source file: collect, compress one by one in key
 * order, render, write. The first failure skips the remaining steps up to the write, which
 * receives the error in place of the text.
 */
#include "embed_files/embed_directory.h"

#include <string>
#include <vector>

#include "embed_files/brotli_encoder.h"
#include "embed_files/collect_files.h"
#include "embed_files/table_source.h"
#include "generated_output/generated_output.h"

namespace embed_files {
namespace {

namespace fs = std::filesystem;

shell::Result<std::string> table_source_for(const fs::path& directory) {
    VELINOR_TRY_ASSIGN(auto files, collect_files(directory));
    std::vector<CompressedFile> compressed;
    for (const SourceFile& file : files) {
        shell::Result<std::vector<std::uint8_t>> stream = compress_brotli(file.bytes);
        // The encoder's own message does not say which file failed, so the key goes in front.
        if (!stream) return shell::fail(file.key + ": " + stream.error().text);
        compressed.push_back({file.key, file.bytes.size(), std::move(stream).value()});
    }
    return render_table_source(compressed);
}

}  // namespace

shell::Status embed_directory(const fs::path& directory, const fs::path& output) {
    return generated_output::replace_generated_file(output, table_source_for(directory));
}

}  // namespace embed_files
