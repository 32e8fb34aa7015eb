// Reads what a shortcut (.lnk, the shell-link format) points at: the target's
// local path and the icon it names. Only the parts a shortcut made by an
// installer carries are read; a file that is not a shortcut, or whose parts
// run past its end, gives an error.
#pragma once

#include <cstdint>
#include <string>

#include "pe/little_endian.h"
#include "shell/core/base/result.h"

namespace shell_link {

struct ShellLink {
    std::string target;  // the local base path and common suffix, UTF-8
    std::string working_directory;
    std::string arguments;
    std::string icon_location;
    std::int32_t icon_index = 0;
};

shell::Result<ShellLink> read_shell_link(pe::Bytes bytes);

}  // namespace shell_link
