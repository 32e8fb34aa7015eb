#include "shell/core/assets/request_path.h"

#include "shell/core/parse/percent_decoding.h"

namespace shell {
namespace {

bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_scheme(std::string_view text) {
    if (text.empty() || !is_ascii_alpha(text.front())) return false;
    for (const char c : text) {
        const bool allowed =
            is_ascii_alpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!allowed) return false;
    }
    return true;
}

std::string_view path_after_origin(std::string_view url) {
    const std::size_t separator = url.find("://");
    if (separator == std::string_view::npos || !is_scheme(url.substr(0, separator))) return url;
    const std::string_view after_scheme = url.substr(separator + 3);
    const std::size_t path_start = after_scheme.find('/');
    if (path_start == std::string_view::npos) return {};
    return after_scheme.substr(path_start);
}

}  // namespace

std::string requested_file_name(std::string_view request) {
    std::string_view path = path_after_origin(request.substr(0, request.find_first_of("?#")));
    if (path.ends_with('/')) path.remove_suffix(1);
    std::string name = percent_decode_lossy(path);
    if (name.empty()) return "index.html";
    if (name.starts_with('/')) name.erase(0, 1);
    return name;
}

}  // namespace shell
