/*
 * Cuts a full command name at its first ":" without copying any text.
 */
#include "shell/core/acl/command_name.h"

namespace shell {

// "a:b:c" gives group "a" and command "b:c"; ":x" gives an empty group, yet program stays false.
CommandName split_command_name(std::string_view full) {
    const auto separator = full.find(kGroupSeparator);
    if (separator == std::string_view::npos) return {.group = {}, .command = full, .program = true};
    return {.group = full.substr(0, separator),
            .command = full.substr(separator + 1),
            .program = false};
}

}  // namespace shell
