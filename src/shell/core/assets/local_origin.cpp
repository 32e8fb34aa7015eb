#include "shell/core/assets/local_origin.h"

#include <array>

#include "shell/core/assets/brotli_decoder.h"
#include "shell/core/assets/content_type.h"
#include "shell/core/assets/request_path.h"

namespace shell {
namespace {

AssetResponse make_response(int status, std::string_view content_type,
                            std::vector<std::uint8_t> body, std::string_view requesting_origin) {
    AssetResponse response{status, std::string(content_type), std::move(body), {}};
    response.headers = {
        {"Content-Type", std::string(content_type)},
        {"Access-Control-Allow-Origin", std::string(requesting_origin)},
    };
    return response;
}

}  // namespace

AssetResponse serve_local_origin(const EmbeddedFileTable& table, std::string_view request,
                                 std::string_view requesting_origin) {
    const std::string name = requested_file_name(request);
    const std::array candidates = {name, name + ".html", name + "/index.html",
                                   std::string("index.html")};
    for (const std::string& candidate : candidates) {
        const auto entry = table.files.find("/" + candidate);
        if (entry == table.files.end()) continue;
        // A damaged entry counts as absent, so the next candidate gets its turn.
        Result<std::vector<std::uint8_t>> body = decompress_brotli(entry->second);
        if (!body) continue;
        const std::string_view content_type = choose_content_type(name, *body);
        return make_response(200, content_type, std::move(body).value(), requesting_origin);
    }
    return make_response(kNotFoundStatus, "text/plain",
                         std::vector<std::uint8_t>(kNotFoundBody.begin(), kNotFoundBody.end()),
                         requesting_origin);
}

}  // namespace shell
