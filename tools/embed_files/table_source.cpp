#include "embed_files/table_source.h"

#include "generated_output/cpp_literal.h"

namespace embed_files {
namespace {

using generated_output::cpp_byte_array;
using generated_output::cpp_string_literal;

std::string array_name(std::size_t index) { return "kFile" + std::to_string(index); }

std::string byte_array(std::size_t index, const CompressedFile& file) {
    return "// " + cpp_string_literal(file.key) + ": " + std::to_string(file.original_size) +
           " bytes, " + std::to_string(file.stream.size()) + " compressed.\n" +
           "constexpr std::uint8_t " + array_name(index) + "[] = " + cpp_byte_array(file.stream) +
           ";\n\n";
}

}  // namespace

std::string render_table_source(const std::vector<CompressedFile>& files) {
    std::string text =
        "// Generated from the front-end directory by embed_files; do not edit.\n"
        "#include \"generated/embedded_file_table.h\"\n"
        "\n"
        "#include <cstdint>\n"
        "\n"
        "namespace generated {\n"
        "namespace {\n"
        "\n";
    for (std::size_t i = 0; i < files.size(); ++i) text += byte_array(i, files[i]);
    text +=
        "}  // namespace\n"
        "\n"
        "shell::EmbeddedFileTable embedded_file_table() {\n"
        "    shell::EmbeddedFileTable table;\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        text += "    table.files.emplace(" + cpp_string_literal(files[i].key) + ", " +
                array_name(i) + ");\n";
    }
    text +=
        "    return table;\n"
        "}\n"
        "\n"
        "}  // namespace generated\n";
    return text;
}

}  // namespace embed_files
