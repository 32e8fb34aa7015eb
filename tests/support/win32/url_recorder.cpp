// Test helper registered as the handler of an address protocol: appends the
// address it is given, one a line, to the file its first argument names.
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: url_recorder <record file> <address>\n");
        return 2;
    }
    std::FILE* record = std::fopen(argv[1], "ab");
    if (record == nullptr) return 1;
    const bool written = std::fprintf(record, "%s\n", argv[2]) > 0;
    return std::fclose(record) == 0 && written ? 0 : 1;
}
