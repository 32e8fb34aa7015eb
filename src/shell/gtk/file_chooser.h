// The dialog in which the user picks the files a page's file input asks for,
// in place of the engine's own: the same chooser, in Slovak, taking Return on
// a typed path at once. One dialog at a time per view; a request while one is
// open is refused. Main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/gtk/glib_ptr.h"

namespace shell::gtk {

class FileChooser {
public:
    explicit FileChooser(WebKitWebView* view);
    ~FileChooser();
    FileChooser(const FileChooser&) = delete;
    FileChooser& operator=(const FileChooser&) = delete;

private:
    bool open(WebKitFileChooserRequest* request);
    void finish(int response);

    static gboolean on_run_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request,
                                        gpointer self);
    static void on_response(GtkDialog*, int response, gpointer self);
    static gboolean on_key_press(GtkWidget* dialog, GdkEventKey* event, gpointer self);

    WebKitWebView* view_;
    GtkWidget* dialog_ = nullptr;
    GObjectPtr<WebKitFileChooserRequest> request_;
};

}  // namespace shell::gtk
