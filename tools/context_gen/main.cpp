// context_gen <config.json> <output.cpp>: writes the generated context builder.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "context_source.h"
#include "generated_output/generated_output.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: context_gen <config.json> <output.cpp>\n", stderr);
        return 2;
    }
    const std::filesystem::path input = argv[1];
    std::ifstream stream(input, std::ios::binary);
    shell::Result<std::string> source = shell::fail(input.string() + ": cannot read the file");
    if (stream) {
        const std::string config{std::istreambuf_iterator<char>(stream), {}};
        source = context_gen::generate_context_source(config, input.filename().string());
    }
    auto written = generated_output::replace_generated_file(argv[2], source);
    if (!written) {
        std::fprintf(stderr, "context_gen: %s\n", written.error().text.c_str());
        return 1;
    }
    return 0;
}
