// The address of the link under the pointer, in a small bubble at the
// lower-left corner over the page; it goes when the pointer leaves the link
// or the view. It lets every pointer event through. Main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace shell::gtk {

class LinkBubble {
public:
    explicit LinkBubble(WebKitWebView* view);
    ~LinkBubble();
    LinkBubble(const LinkBubble&) = delete;
    LinkBubble& operator=(const LinkBubble&) = delete;

    // The bubble to lay over the view, not to be put in a container that
    // gives it room of its own.
    GtkWidget* widget() const { return label_; }

private:
    void show(const char* address);
    void hide();

    static void on_mouse_target_changed(WebKitWebView*, WebKitHitTestResult* hit, guint,
                                        gpointer self);
    static gboolean on_leave(GtkWidget*, GdkEventCrossing*, gpointer self);

    WebKitWebView* view_;
    GtkWidget* label_;
};

}  // namespace shell::gtk
