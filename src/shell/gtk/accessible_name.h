// The name assistive technology reads for a widget of the program's own.
// Unnamed, the toolkit reads an icon's English name ("Up") or the kind of a
// bar ("Information") instead. Main thread only.
#pragma once

#include <gtk/gtk.h>

namespace shell::gtk {

inline void set_accessible_name(GtkWidget* widget, const char* name) {
    atk_object_set_name(gtk_widget_get_accessible(widget), name);
}

}  // namespace shell::gtk
