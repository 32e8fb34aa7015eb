// What renders OpenGL on the display, asked through EGL without a window: the
// driver's name where Mesa tells it, else the renderer string of a context.
#pragma once

#include <gdk/gdk.h>

#include <optional>
#include <string>

namespace shell::gtk {

// Absent when the display has no usable OpenGL (ES).
std::optional<std::string> gl_renderer(GdkDisplay* display);

}  // namespace shell::gtk
