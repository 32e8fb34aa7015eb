// embed_files <front-end directory> <output.cpp>: writes the embedded file
// table's C++ source; on failure prints one line and exits non-zero.
#include "embed_files/embed_directory.h"
#include "generated_output/generator_main.h"

int main(int argc, char** argv) {
    return generated_output::run_generator(argc, argv, "embed_files", "<front-end directory>",
                                           embed_files::embed_directory);
}
