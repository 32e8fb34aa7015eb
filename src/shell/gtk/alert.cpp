#include "shell/gtk/alert.h"

#include <gtk/gtk.h>

namespace shell::gtk {

void show_alert(const std::string& title, const std::string& text, const std::string& detail) {
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING,
                                               GTK_BUTTONS_NONE, "%s", text.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", detail.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    // The toolkit's stock labels follow the system's language, not the program's.
    gtk_dialog_add_button(GTK_DIALOG(dialog), "_Zavrieť", GTK_RESPONSE_CLOSE);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CLOSE);
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}

}  // namespace shell::gtk
