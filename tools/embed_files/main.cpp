// embed_files <front-end directory> <output.cpp>: writes the embedded file
// table's C++ source; on failure prints one line and exits non-zero.
#include <cstdio>

#include "embed_files/embed_directory.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: embed_files <front-end directory> <output.cpp>\n", stderr);
        return 2;
    }
    const shell::Status status = embed_files::embed_directory(argv[1], argv[2]);
    if (!status) {
        std::fprintf(stderr, "embed_files: %s\n", status.error().text.c_str());
        return 1;
    }
    return 0;
}
