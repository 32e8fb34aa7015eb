// A message box for what stops the program before it has a window. Main
// thread only.
#pragma once

#include <string>

namespace shell::win32 {

// Returns once the user closed it.
void show_alert(const std::string& title, const std::string& text, const std::string& detail);

}  // namespace shell::win32
