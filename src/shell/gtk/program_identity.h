// Names the program after its application identifier, so that desktops match
// its windows to the desktop entry "<identifier>.desktop": GDK takes the X11
// WM_CLASS (instance and class) and the Wayland application id from these
// names. The command line plays no part. Call before gtk_init_check.
#pragma once

#include <gdk/gdk.h>
#include <glib.h>
#include <gtk/gtk.h>

#include <string>

namespace shell::gtk {

inline void set_program_identity(const std::string& identifier) {
    g_set_prgname(identifier.c_str());
    // GTK resets the class to the capitalised program name while it reads its
    // settings, so the class is set after that and before the display opens.
    // Should that reading fail, gtk_init_check fails the same way and says so.
    if (gtk_parse_args(nullptr, nullptr)) gdk_set_program_class(identifier.c_str());
}

}  // namespace shell::gtk
