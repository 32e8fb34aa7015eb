// What the core's shortcut table needs to know about a GTK key press.
#pragma once

#include <gtk/gtk.h>

#include "shell/core/web/shortcuts.h"

namespace shell::gtk {

// Digits and letters are also recognised on layouts that put them on the
// shifted level or in another group (Slovak digits, Cyrillic letters), as
// shortcuts are known by their key.
KeyChord key_chord(const GdkEventKey* event);

}  // namespace shell::gtk
