// ico_to_rgba <input.ico> <output.cpp>: writes the default window icon's C++
// source from the first image of an icon file; on failure prints one line
// and exits non-zero.
#include "generated_output/generator_main.h"
#include "icons/ico_to_rgba.h"

int main(int argc, char** argv) {
    return generated_output::run_generator(argc, argv, "ico_to_rgba", "<input.ico>",
                                           icons::ico_to_rgba);
}
