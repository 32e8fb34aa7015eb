// A system icon made from RGBA pixels, for windows and the notification area.
#pragma once

#include "shell/core/context/image.h"
#include "shell/win32/win32_ptr.h"

namespace shell::win32 {

// Empty when the pixels do not make an image or the system refuses them.
IconHandle create_icon(const ImageView& image);

}  // namespace shell::win32
