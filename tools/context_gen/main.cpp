// context_gen <config.json> <output.cpp>: writes the generated context builder.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "context_source.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: context_gen <config.json> <output.cpp>\n", stderr);
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    if (!input) {
        std::fprintf(stderr, "context_gen: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string config{std::istreambuf_iterator<char>(input), {}};
    auto source = context_gen::generate_context_source(
        config, std::filesystem::path(argv[1]).filename().string());
    if (!source) {
        std::fprintf(stderr, "context_gen: %s\n", source.error().text.c_str());
        return 1;
    }
    const std::string temporary = std::string(argv[2]) + ".tmp";
    {
        std::ofstream output(temporary, std::ios::binary | std::ios::trunc);
        output << *source;
        if (!output.flush()) {
            std::fprintf(stderr, "context_gen: cannot write %s\n", temporary.c_str());
            return 1;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, argv[2], error);
    if (error) {
        std::fprintf(stderr, "context_gen: cannot write %s: %s\n", argv[2],
                     error.message().c_str());
        return 1;
    }
    return 0;
}
