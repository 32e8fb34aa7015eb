// icon_theme <output-root> <icon-name> <icon-file>...: writes the desktop
// icon theme tree of an icon set; on failure prints one line and exits
// non-zero.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "icon_theme/write_icon_theme.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: icon_theme <output-root> <icon-name> <icon-file>...\n", stderr);
        return 2;
    }
    const std::vector<std::filesystem::path> files(argv + 3, argv + argc);
    const shell::Status status = icon_theme::write_icon_theme(argv[1], argv[2], files);
    if (!status) {
        std::fprintf(stderr, "icon_theme: %s\n", status.error().text.c_str());
        return 1;
    }
    return 0;
}
