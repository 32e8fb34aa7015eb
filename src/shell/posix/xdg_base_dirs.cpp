#include "shell/posix/xdg_base_dirs.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace shell::posix {

namespace {

bool is_absolute(std::string_view path) { return path.starts_with('/'); }

// Only the absolute entries of a colon-separated list.
std::string absolute_entries(std::string_view list) {
    std::string kept;
    while (!list.empty()) {
        const auto colon = list.find(':');
        const std::string_view entry = list.substr(0, colon);
        if (is_absolute(entry)) {
            if (!kept.empty()) kept += ':';
            kept += entry;
        }
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    return kept;
}

}  // namespace

void forget_relative_base_dirs() {
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && !is_absolute(value)) unsetenv(name);
    }
    for (const char* name : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
        const char* value = std::getenv(name);
        if (value == nullptr) continue;
        const std::string kept = absolute_entries(value);
        // Without an entry the defaults apply, as for an unset list.
        if (kept.empty()) {
            unsetenv(name);
        } else if (kept != value) {
            setenv(name, kept.c_str(), 1);
        }
    }
}

}  // namespace shell::posix
