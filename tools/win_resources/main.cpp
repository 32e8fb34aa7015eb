// win_resources <config.json> <icon.ico> <output-dir>: writes the executable's
// resource script and the files it names; on failure prints one line and
// exits non-zero.
#include <cstdio>

#include "win_resources/write_resource_files.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: win_resources <config.json> <icon.ico> <output-dir>\n", stderr);
        return 2;
    }
    const shell::Status status = win_resources::write_resource_files(argv[1], argv[2], argv[3]);
    if (!status) {
        std::fprintf(stderr, "win_resources: %s\n", status.error().text.c_str());
        return 1;
    }
    return 0;
}
