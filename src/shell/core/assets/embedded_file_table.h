// The compiled-in files of the application's local origin: each file's
// bytes as one Brotli stream, under a key with a leading "/" and "/" as
// separator. Built at compile time, read-only afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace shell {

struct EmbeddedFileTable {
    std::map<std::string, std::span<const std::uint8_t>, std::less<>> files;
    // Script and style hashes a content-security policy would list.
    std::vector<std::string> global_hashes;
    std::map<std::string, std::vector<std::string>, std::less<>> html_hashes;
};

}  // namespace shell
