// A key press as the core's window keys name it.
#pragma once

#include <windows.h>

#include "shell/core/web/shortcuts.h"

namespace shell::win32 {

// The virtual key pressed, with the modifiers held down as the keyboard state
// says at the time the press is handled.
KeyChord key_chord(UINT virtual_key);

}  // namespace shell::win32
