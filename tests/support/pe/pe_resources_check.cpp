// pe_resources_check <exe> <config.json> <icon.ico>: checks that a built
// executable carries exactly the application's Windows resources. Prints
// each fault on its own line and exits 1 if there is any, 2 on bad usage or
// unreadable files.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "pe/resources_check.h"

namespace {

std::optional<std::string> read_file(const char* path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    if (stream.bad()) return std::nullopt;
    return bytes;
}

pe::Bytes as_bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: pe_resources_check <exe> <config.json> <icon.ico>\n", stderr);
        return 2;
    }
    std::optional<std::string> files[3];
    for (int i = 0; i < 3; ++i) {
        files[i] = read_file(argv[i + 1]);
        if (!files[i]) {
            std::fprintf(stderr, "pe_resources_check: %s: cannot read the file\n", argv[i + 1]);
            return 2;
        }
    }
    const std::vector<std::string> problems =
        pe::check_pe_resources(as_bytes(*files[0]), *files[1], as_bytes(*files[2]));
    for (const std::string& problem : problems) {
        std::fprintf(stderr, "pe_resources_check: %s: %s\n", argv[1], problem.c_str());
    }
    if (!problems.empty()) return 1;
    std::printf("pe_resources_check: %s: resources as expected\n", argv[1]);
    return 0;
}
