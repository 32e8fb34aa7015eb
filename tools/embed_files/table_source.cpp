#include "embed_files/table_source.h"

#include <string_view>

namespace embed_files {
namespace {

constexpr std::size_t kBytesPerLine = 12;
constexpr std::string_view kHexDigits = "0123456789abcdef";

std::string array_name(std::size_t index) { return "kFile" + std::to_string(index); }

std::string byte_array(std::size_t index, const CompressedFile& file) {
    std::string text = "// " + cpp_string_literal(file.key) + ": " +
                       std::to_string(file.original_size) + " bytes, " +
                       std::to_string(file.stream.size()) + " compressed.\n" +
                       "constexpr std::uint8_t " + array_name(index) + "[] = {";
    for (std::size_t i = 0; i < file.stream.size(); ++i) {
        text += i % kBytesPerLine == 0 ? "\n    " : " ";
        text += "0x";
        text += kHexDigits[file.stream[i] >> 4];
        text += kHexDigits[file.stream[i] & 0xF];
        text += ',';
    }
    text += "\n};\n\n";
    return text;
}

}  // namespace

std::string cpp_string_literal(std::string_view text) {
    std::string literal = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            literal += '\\';
            literal += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            // Octal escapes end after three digits, so a following digit stays itself.
            literal += '\\';
            literal += static_cast<char>('0' + (byte >> 6));
            literal += static_cast<char>('0' + ((byte >> 3) & 7));
            literal += static_cast<char>('0' + (byte & 7));
        } else {
            literal += c;
        }
    }
    literal += '"';
    return literal;
}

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
