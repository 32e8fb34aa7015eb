// A small bar over the web view for finding text in the page: a search
// field that finds as the user types, Enter and the arrows for the next and
// previous match, Escape or the close button to put it away. Main thread
// only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace shell::gtk {

class FindBar {
public:
    explicit FindBar(WebKitWebView* view);
    ~FindBar();
    FindBar(const FindBar&) = delete;
    FindBar& operator=(const FindBar&) = delete;

    // The bar to lay over the web view; hidden until opened.
    GtkWidget* widget() const { return bar_; }

    // Shows the bar with its text selected, ready for typing.
    void open();
    void close();

private:
    void search();

    static void on_search_changed(GtkSearchEntry*, gpointer self);
    static void on_next(GtkWidget*, gpointer self);
    static void on_previous(GtkWidget*, gpointer self);
    static void on_stop(GtkWidget*, gpointer self);
    static void on_failed_to_find(WebKitFindController*, gpointer self);
    static void on_found(WebKitFindController*, guint, gpointer self);

    WebKitWebView* view_;
    WebKitFindController* finder_;
    GtkWidget* bar_;
    GtkWidget* entry_;
};

}  // namespace shell::gtk
