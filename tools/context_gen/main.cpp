// context_gen <config.json> <output.cpp>: writes the generated context builder.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "context_source.h"
#include "generated_output/generated_output.h"
#include "generated_output/generator_main.h"

namespace {

shell::Status generate_context(const std::filesystem::path& input,
                               const std::filesystem::path& output) {
    std::ifstream stream(input, std::ios::binary);
    // Starts out as the failure, so when the stream does not open this message is what goes on to
    // the writer.
    shell::Result<std::string> source = shell::fail(input.string() + ": cannot read the file");
    if (stream) {
        const std::string config{std::istreambuf_iterator<char>(stream), {}};
        // Only the file name is passed, not its directory: it appears in the generated source's
        // first line, which would otherwise change with the place the configuration is read from.
        source = context_gen::generate_context_source(config, input.filename().string());
    }
    return generated_output::replace_generated_file(output, source);
}

}  // namespace

int main(int argc, char** argv) {
    return generated_output::run_generator(argc, argv, "context_gen", "<config.json>",
                                           generate_context);
}
