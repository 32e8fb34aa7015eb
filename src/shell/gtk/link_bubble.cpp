/*
 * Shows the address of the link under the pointer in a label for the lower left corner of a web
 * view. The view's mouse-target-changed signal shows or hides the label depending on what was hit,
 * and leave-notify-event hides it when the pointer leaves the view. Both handlers receive the
 * bubble as a bare pointer, so the bubble must be destroyed while the view still exists.
 */
#include "shell/gtk/link_bubble.h"

#include "shell/gtk/glib_ptr.h"

namespace shell::gtk {

namespace {

// Long addresses lose their middle rather than their host or their end.
constexpr int kMaxWidthChars = 80;
constexpr const char* kStyle =
    "label.link-bubble {"
    "  background-color: @theme_bg_color;"
    "  color: @theme_fg_color;"
    "  border: 1px solid @borders;"
    "  border-left-width: 0;"
    "  border-bottom-width: 0;"
    "  border-top-right-radius: 4px;"
    "  padding: 2px 8px;"
    "}";

void add_style(GtkWidget* widget) {
    // The style context takes its own reference to the provider, so this one can end with the
    // function.
    const GObjectPtr<GtkCssProvider> provider(gtk_css_provider_new());
    gtk_css_provider_load_from_data(provider.get(), kStyle, -1, nullptr);
    GtkStyleContext* context = gtk_widget_get_style_context(widget);
    gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(provider.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    gtk_style_context_add_class(context, "link-bubble");
}

}  // namespace

LinkBubble::LinkBubble(WebKitWebView* view) : view_(view), label_(gtk_label_new(nullptr)) {
    // Turns the label's floating reference into one the bubble owns, so label_ stays valid even if
    // a container drops it.
    g_object_ref_sink(label_);
    gtk_widget_set_halign(label_, GTK_ALIGN_START);
    gtk_widget_set_valign(label_, GTK_ALIGN_END);
    gtk_label_set_ellipsize(GTK_LABEL(label_), PANGO_ELLIPSIZE_MIDDLE);
    gtk_label_set_max_width_chars(GTK_LABEL(label_), kMaxWidthChars);
    gtk_label_set_single_line_mode(GTK_LABEL(label_), TRUE);
    add_style(label_);
    // Keeps a gtk_widget_show_all on a parent from revealing the label before there is an address
    // to show.
    gtk_widget_set_no_show_all(label_, TRUE);

    g_signal_connect(view_, "mouse-target-changed",
                     G_CALLBACK(&LinkBubble::on_mouse_target_changed), this);
    g_signal_connect(view_, "leave-notify-event", G_CALLBACK(&LinkBubble::on_leave), this);
}

LinkBubble::~LinkBubble() {
    // Disconnected first, so that no signal of the view can reach the bubble once its label is
    // gone. Destroying the label then takes it out of its container, and the last line gives up
    // the reference taken in the constructor.
    g_signal_handlers_disconnect_by_data(view_, this);
    gtk_widget_destroy(label_);
    g_object_unref(label_);
}

void LinkBubble::show(const char* address) {
    gtk_label_set_text(GTK_LABEL(label_), address);
    gtk_widget_show(label_);
}

void LinkBubble::hide() { gtk_widget_hide(label_); }

void LinkBubble::on_mouse_target_changed(WebKitWebView*, WebKitHitTestResult* hit, guint,
                                         gpointer self) {
    auto* bubble = static_cast<LinkBubble*>(self);
    const char* address = webkit_hit_test_result_context_is_link(hit)
                              ? webkit_hit_test_result_get_link_uri(hit)
                              : nullptr;
    // A link with a missing or empty address hides the bubble, as moving off a link does.
    if (address != nullptr && *address != '\0') {
        bubble->show(address);
    } else {
        bubble->hide();
    }
}

gboolean LinkBubble::on_leave(GtkWidget*, GdkEventCrossing*, gpointer self) {
    static_cast<LinkBubble*>(self)->hide();
    // FALSE lets the event go on to the view's other handlers.
    return FALSE;
}

}  // namespace shell::gtk
