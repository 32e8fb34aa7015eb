// ico_to_rgba <input.ico> <output.cpp>: writes the default window icon's C++
// source from the first image of an icon file; on failure prints one line
// and exits non-zero.
#include <cstdio>

#include "icons/ico_to_rgba.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: ico_to_rgba <input.ico> <output.cpp>\n", stderr);
        return 2;
    }
    const shell::Status status = icons::ico_to_rgba(argv[1], argv[2]);
    if (!status) {
        std::fprintf(stderr, "ico_to_rgba: %s\n", status.error().text.c_str());
        return 1;
    }
    return 0;
}
