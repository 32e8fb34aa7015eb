/*
 * Turns a command line into one call of a generator, and its outcome into an exit status and a
 * line on stderr.
 */
#include "generated_output/generator_main.h"

#include <cstdio>
#include <string>

namespace generated_output {

int run_generator(int argc, char** argv, std::string_view program, std::string_view input_name,
                  const Generate& generate) {
    // argv[0] counts too, so 3 means exactly two arguments.
    if (argc != 3) {
        const std::string usage =
            "usage: " + std::string(program) + " " + std::string(input_name) + " <output.cpp>\n";
        std::fputs(usage.c_str(), stderr);
        return 2;
    }
    const shell::Status status = generate(argv[1], argv[2]);
    if (!status) {
        // A string_view need not end in a null, so its length is passed as the precision.
        std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(),
                     status.error().text.c_str());
        return 1;
    }
    return 0;
}

}  // namespace generated_output
