// A message box for what stops the program before it has a window, in
// Slovak like every text of the program. Main thread only.
#pragma once

#include <string>

namespace shell::gtk {

// Returns once the user closed it.
void show_alert(const std::string& title, const std::string& text, const std::string& detail);

}  // namespace shell::gtk
