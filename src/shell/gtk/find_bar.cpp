#include "shell/gtk/find_bar.h"

#include <utility>

#include "shell/gtk/accessible_name.h"

namespace shell::gtk {

namespace {

constexpr guint kMaxMatches = 1000;
constexpr int kMargin = 12;
constexpr const char* kEntryName = "Hľadať na stránke";
constexpr const char* kFindIconName = "Hľadať";
constexpr const char* kClearIconName = "Vymazať hľadaný text";

// Named by its tooltip, which says what it does.
GtkWidget* icon_button(const char* icon, const char* tooltip) {
    GtkWidget* button = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_BUTTON);
    gtk_widget_set_tooltip_text(button, tooltip);
    set_accessible_name(button, tooltip);
    gtk_widget_set_can_focus(button, FALSE);
    return button;
}

// The entry's icons are its accessible children, the shown ones in order.
void name_entry_icons(GtkEntry* entry) {
    AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(entry));
    int index = 0;
    for (const auto& [position, name] : {std::pair{GTK_ENTRY_ICON_PRIMARY, kFindIconName},
                                         std::pair{GTK_ENTRY_ICON_SECONDARY, kClearIconName}}) {
        if (gtk_entry_get_icon_storage_type(entry, position) == GTK_IMAGE_EMPTY) continue;
        if (AtkObject* icon = atk_object_ref_accessible_child(accessible, index++)) {
            atk_object_set_name(icon, name);
            g_object_unref(icon);
        }
    }
}

// The toolkit names the clear icon anew each time it shows it.
void on_icon_changed(GtkEntry* entry, GParamSpec*, gpointer) { name_entry_icons(entry); }

}  // namespace

FindBar::FindBar(WebKitWebView* view)
    : view_(view),
      finder_(webkit_web_view_get_find_controller(view)),
      bar_(gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0)),
      entry_(gtk_search_entry_new()) {
    g_object_ref_sink(bar_);
    gtk_style_context_add_class(gtk_widget_get_style_context(bar_), GTK_STYLE_CLASS_LINKED);
    gtk_widget_set_halign(bar_, GTK_ALIGN_END);
    gtk_widget_set_valign(bar_, GTK_ALIGN_START);
    gtk_widget_set_margin_top(bar_, kMargin);
    gtk_widget_set_margin_end(bar_, kMargin);
    gtk_entry_set_placeholder_text(GTK_ENTRY(entry_), kEntryName);
    gtk_entry_set_width_chars(GTK_ENTRY(entry_), 24);
    set_accessible_name(entry_, kEntryName);
    name_entry_icons(GTK_ENTRY(entry_));
    // After the toolkit's handler, which would undo the name.
    g_signal_connect_after(entry_, "notify::secondary-icon-name", G_CALLBACK(&on_icon_changed),
                           nullptr);
    GtkWidget* previous = icon_button("go-up-symbolic", "Predchádzajúci výskyt");
    GtkWidget* next = icon_button("go-down-symbolic", "Ďalší výskyt");
    GtkWidget* close = icon_button("window-close-symbolic", "Zavrieť hľadanie");
    gtk_box_pack_start(GTK_BOX(bar_), entry_, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(bar_), previous, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(bar_), next, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(bar_), close, FALSE, FALSE, 0);
    gtk_widget_show_all(bar_);
    gtk_widget_set_no_show_all(bar_, TRUE);
    gtk_widget_hide(bar_);

    g_signal_connect(entry_, "search-changed", G_CALLBACK(&FindBar::on_search_changed), this);
    g_signal_connect(entry_, "activate", G_CALLBACK(&FindBar::on_next), this);
    g_signal_connect(entry_, "next-match", G_CALLBACK(&FindBar::on_next), this);
    g_signal_connect(entry_, "previous-match", G_CALLBACK(&FindBar::on_previous), this);
    g_signal_connect(entry_, "stop-search", G_CALLBACK(&FindBar::on_stop), this);
    g_signal_connect(next, "clicked", G_CALLBACK(&FindBar::on_next), this);
    g_signal_connect(previous, "clicked", G_CALLBACK(&FindBar::on_previous), this);
    g_signal_connect(close, "clicked", G_CALLBACK(&FindBar::on_stop), this);
    g_signal_connect(finder_, "failed-to-find-text", G_CALLBACK(&FindBar::on_failed_to_find), this);
    g_signal_connect(finder_, "found-text", G_CALLBACK(&FindBar::on_found), this);
}

FindBar::~FindBar() {
    g_signal_handlers_disconnect_by_data(finder_, this);
    gtk_widget_destroy(bar_);
    g_object_unref(bar_);
}

void FindBar::open() {
    gtk_widget_show(bar_);
    gtk_widget_grab_focus(entry_);
    gtk_editable_select_region(GTK_EDITABLE(entry_), 0, -1);
    search();
}

void FindBar::close() {
    webkit_find_controller_search_finish(finder_);
    gtk_widget_hide(bar_);
    gtk_widget_grab_focus(GTK_WIDGET(view_));
}

void FindBar::search() {
    const char* text = gtk_entry_get_text(GTK_ENTRY(entry_));
    if (text == nullptr || *text == '\0') {
        webkit_find_controller_search_finish(finder_);
        gtk_style_context_remove_class(gtk_widget_get_style_context(entry_), GTK_STYLE_CLASS_ERROR);
        return;
    }
    webkit_find_controller_search(
        finder_, text, WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND,
        kMaxMatches);
}

void FindBar::on_search_changed(GtkSearchEntry*, gpointer self) {
    static_cast<FindBar*>(self)->search();
}

void FindBar::on_next(GtkWidget*, gpointer self) {
    auto* bar = static_cast<FindBar*>(self);
    if (webkit_find_controller_get_search_text(bar->finder_) == nullptr) {
        bar->search();
    } else {
        webkit_find_controller_search_next(bar->finder_);
    }
}

void FindBar::on_previous(GtkWidget*, gpointer self) {
    auto* bar = static_cast<FindBar*>(self);
    if (webkit_find_controller_get_search_text(bar->finder_) != nullptr)
        webkit_find_controller_search_previous(bar->finder_);
}

void FindBar::on_stop(GtkWidget*, gpointer self) { static_cast<FindBar*>(self)->close(); }

void FindBar::on_failed_to_find(WebKitFindController*, gpointer self) {
    auto* bar = static_cast<FindBar*>(self);
    gtk_style_context_add_class(gtk_widget_get_style_context(bar->entry_), GTK_STYLE_CLASS_ERROR);
}

void FindBar::on_found(WebKitFindController*, guint, gpointer self) {
    auto* bar = static_cast<FindBar*>(self);
    gtk_style_context_remove_class(gtk_widget_get_style_context(bar->entry_),
                                   GTK_STYLE_CLASS_ERROR);
}

}  // namespace shell::gtk
