// Gives a shown window the foreground, and with it the keyboard focus, as far
// as the system lets a process take it. Main thread only.
#pragma once

#include <windows.h>

namespace shell::win32 {

// Nothing for a hidden or minimised window, nor for one already in front.
void focus_window(HWND window);

}  // namespace shell::win32
