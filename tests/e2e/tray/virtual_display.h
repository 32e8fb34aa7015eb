// An X display for tests that show GTK widgets: the one in DISPLAY when set,
// otherwise a private Xvfb server started on first use and kept until the
// process ends. GTK is initialised on it once.
#pragma once

#include <string>

#include "shell/core/base/result.h"

namespace velinor::tray_e2e {

// Fails, with the reason, when no display can be had.
shell::Status ensure_gtk_display();

}  // namespace velinor::tray_e2e
