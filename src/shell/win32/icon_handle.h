// A system icon made from RGBA pixels, for windows and the notification area.
#pragma once

#include <windows.h>

#include "shell/core/context/image.h"

namespace shell::win32 {

// Null when the pixels do not make an image or the system refuses them.
// The caller destroys it with DestroyIcon.
HICON create_icon(const ImageView& image);

}  // namespace shell::win32
