#include "shell/win32/window_focus.h"

namespace shell::win32 {

void focus_window(HWND window) {
    if (!IsWindowVisible(window) || IsIconic(window) || GetForegroundWindow() == window) return;
    if (SetForegroundWindow(window)) return;
    // The system lets a process take the foreground after a key press of its own.
    INPUT inputs[2]{};
    inputs[0].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = VK_LMENU;
    inputs[1].type = INPUT_KEYBOARD;
    inputs[1].ki.wVk = VK_LMENU;
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
    SetForegroundWindow(window);
}

}  // namespace shell::win32
