// shell_link_read <file.lnk>: prints what a shortcut points at, one
// "field<TAB>value" a line (target, working_directory, arguments,
// icon_location, icon_index). Exits 1 on a file it cannot read as a shortcut.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "shell_link/shell_link.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: shell_link_read <file.lnk>\n", stderr);
        return 2;
    }
    std::ifstream stream(argv[1], std::ios::binary);
    if (!stream) {
        std::fprintf(stderr, "shell_link_read: %s: cannot open the file\n", argv[1]);
        return 1;
    }
    const std::string bytes{std::istreambuf_iterator<char>(stream),
                            std::istreambuf_iterator<char>()};
    const auto link = shell_link::read_shell_link(
        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    if (!link) {
        std::fprintf(stderr, "shell_link_read: %s: %s\n", argv[1], link.error().text.c_str());
        return 1;
    }
    std::printf(
        "target\t%s\nworking_directory\t%s\narguments\t%s\nicon_location\t%s\n"
        "icon_index\t%d\n",
        link->target.c_str(), link->working_directory.c_str(), link->arguments.c_str(),
        link->icon_location.c_str(), static_cast<int>(link->icon_index));
    return 0;
}
