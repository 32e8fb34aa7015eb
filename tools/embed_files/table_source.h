// Renders the C++ source that defines generated::embedded_file_table()
// from compressed files. The text depends only on the keys and bytes given,
// so the same files always give the same source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace embed_files {

struct CompressedFile {
    std::string key;
    std::size_t original_size = 0;
    std::vector<std::uint8_t> stream;
};

// `files` in the order the source lists them; the table is keyed anyway.
std::string render_table_source(const std::vector<CompressedFile>& files);

}  // namespace embed_files
