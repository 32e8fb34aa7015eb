// Feeds arbitrary requests to the local origin over the real embedded file
// table. Every answer must be the start page, with its type and the
// requesting origin allowed, or the not-found answer; anything else aborts.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "generated/embedded_file_table.h"
#include "shell/core/assets/brotli_decoder.h"
#include "shell/core/assets/local_origin.h"

namespace {

constexpr std::string_view kOrigin = "velinor://localhost";

// The table that requests are served from, together with the decompressed start page that a 200
// answer must equal byte for byte.
struct Expected {
    shell::EmbeddedFileTable table;
    std::vector<std::uint8_t> start_page;
};

const Expected& expected() {
    // Built on first use and kept for the whole process, so the reference page is not decompressed
    // again for each input. The page is read from the table before the table is moved into the
    // result.
    static const Expected value = [] {
        shell::EmbeddedFileTable table = generated::embedded_file_table();
        std::vector<std::uint8_t> page =
            shell::decompress_brotli(table.files.at("/index.html")).value();
        return Expected{std::move(table), std::move(page)};
    }();
    return value;
}

bool is_start_page(const shell::AssetResponse& response) {
    return response.status == 200 && response.body == expected().start_page &&
           (response.content_type == "text/html" || response.content_type == "image/svg+xml");
}

bool is_not_found(const shell::AssetResponse& response) {
    return response.status == shell::kNotFoundStatus && response.content_type == "text/plain" &&
           std::string_view(reinterpret_cast<const char*>(response.body.data()),
                            response.body.size()) == shell::kNotFoundBody;
}

// The first header with this exact name decides. Any other value there, even "*", fails, and so
// does a missing header.
bool allows_origin(const shell::AssetResponse& response) {
    for (const auto& [name, value] : response.headers) {
        if (name == "Access-Control-Allow-Origin") return value == kOrigin;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The view covers the raw input, which may be empty, hold zero bytes or be invalid UTF-8, and
    // has no terminator.
    const std::string_view request(reinterpret_cast<const char*>(data), size);
    const shell::AssetResponse response =
        shell::serve_local_origin(expected().table, request, kOrigin);
    // The origin header is required on the not-found answer as well. The abort makes the fuzzer
    // report the input as a crash.
    if (!(is_start_page(response) || is_not_found(response)) || !allows_origin(response)) {
        std::abort();
    }
    return 0;
}
