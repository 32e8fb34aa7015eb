// The XDG base folders are used only when their variables hold absolute
// paths: a relative value is ignored, as the XDG rules say, so that the
// profile never depends on the folder the program was started from. Called
// before the toolkit or the engine reads them.
#pragma once

namespace shell::posix {

// Unsets each relative XDG_*_HOME and XDG_RUNTIME_DIR, and drops the
// relative entries of XDG_DATA_DIRS and XDG_CONFIG_DIRS.
void forget_relative_base_dirs();

}  // namespace shell::posix
