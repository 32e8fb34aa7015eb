// Folders only their owner may enter: the web engine's profile holds the
// session's cookies and the pages' storage.
#pragma once

#include "shell/core/base/result.h"

namespace shell::gtk {

// Creates the folder, and missing parents, with mode 0700; takes group and
// others' access away from a folder that is there already.
Status make_private_folder(const char* path);

}  // namespace shell::gtk
