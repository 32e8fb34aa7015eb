// The dialog that tells the user the web view runtime is missing, shown
// before window creation fails for that reason. Returns once it is closed.
#pragma once

namespace shell::win32 {

void show_missing_runtime_dialog();

}  // namespace shell::win32
