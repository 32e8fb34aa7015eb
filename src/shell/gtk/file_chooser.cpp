#include "shell/gtk/file_chooser.h"

#include <utility>
#include <vector>

namespace shell::gtk {

FileChooser::FileChooser(WebKitWebView* view) : view_(view) {
    g_signal_connect(view_, "run-file-chooser", G_CALLBACK(&FileChooser::on_run_file_chooser),
                     this);
}

FileChooser::~FileChooser() {
    g_signal_handlers_disconnect_by_data(view_, this);
    if (dialog_ != nullptr) finish(GTK_RESPONSE_CANCEL);
}

bool FileChooser::open(WebKitFileChooserRequest* request) {
    if (dialog_ != nullptr) {
        webkit_file_chooser_request_cancel(request);
        return true;
    }
    const bool multiple = webkit_file_chooser_request_get_select_multiple(request) != FALSE;
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view_));
    dialog_ = gtk_file_chooser_dialog_new(
        multiple ? "Vybrať súbory" : "Vybrať súbor",
        gtk_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr,
        GTK_FILE_CHOOSER_ACTION_OPEN, "_Zrušiť", GTK_RESPONSE_CANCEL, "_Otvoriť",
        GTK_RESPONSE_ACCEPT, nullptr);
    request_ = retain(request);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog_);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog_), GTK_RESPONSE_ACCEPT);
    gtk_window_set_modal(GTK_WINDOW(dialog_), TRUE);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_select_multiple(chooser, multiple ? TRUE : FALSE);
    if (GtkFileFilter* filter = webkit_file_chooser_request_get_mime_types_filter(request)) {
        gtk_file_chooser_set_filter(chooser, filter);
    }
    if (const gchar* const* chosen = webkit_file_chooser_request_get_selected_files(request);
        chosen != nullptr && chosen[0] != nullptr) {
        gtk_file_chooser_select_filename(chooser, chosen[0]);
    }
    g_signal_connect(dialog_, "response", G_CALLBACK(&FileChooser::on_response), this);
    g_signal_connect(dialog_, "key-press-event", G_CALLBACK(&FileChooser::on_key_press), this);
    gtk_widget_show(dialog_);
    return true;
}

void FileChooser::finish(int response) {
    GtkWidget* dialog = std::exchange(dialog_, nullptr);
    const GObjectPtr<WebKitFileChooserRequest> request = std::move(request_);
    g_signal_handlers_disconnect_by_data(dialog, this);
    std::vector<GCharPtr> owned;
    std::vector<const gchar*> files;
    if (response == GTK_RESPONSE_ACCEPT) {
        GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
        for (GSList* name = names; name != nullptr; name = name->next) {
            owned.emplace_back(static_cast<gchar*>(name->data));
            files.push_back(owned.back().get());
        }
        g_slist_free(names);
    }
    gtk_widget_destroy(dialog);
    if (files.empty()) {
        webkit_file_chooser_request_cancel(request.get());
        return;
    }
    files.push_back(nullptr);
    webkit_file_chooser_request_select_files(request.get(), files.data());
}

gboolean FileChooser::on_run_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request,
                                          gpointer self) {
    return static_cast<FileChooser*>(self)->open(request) ? TRUE : FALSE;
}

void FileChooser::on_response(GtkDialog*, int response, gpointer self) {
    static_cast<FileChooser*>(self)->finish(response);
}

// The chooser makes its Open button, the dialog's default, sensitive only a
// moment after the typed path last changed; a Return pressed before that
// would be dropped with the path still in the entry. The button is brought
// up to date as the chooser would, just before the key reaches the entry.
gboolean FileChooser::on_key_press(GtkWidget* dialog, GdkEventKey* event, gpointer) {
    if (event->keyval != GDK_KEY_Return && event->keyval != GDK_KEY_KP_Enter &&
        event->keyval != GDK_KEY_ISO_Enter) {
        return FALSE;
    }
    GtkWidget* open = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    if (open == nullptr || gtk_widget_is_sensitive(open)) return FALSE;
    GSList* uris = gtk_file_chooser_get_uris(GTK_FILE_CHOOSER(dialog));
    if (uris != nullptr) gtk_widget_set_sensitive(open, TRUE);
    g_slist_free_full(uris, g_free);
    return FALSE;
}

}  // namespace shell::gtk
