#include "shell/gtk/engine_notice.h"

#include <string>
#include <utility>

#include "shell/core/web/error_page.h"
#include "shell/gtk/accessible_name.h"

namespace shell::gtk {

namespace {

constexpr int kMargin = 12;
constexpr const char* kBarName = "Stav stránky";

}  // namespace

EngineNotice::EngineNotice(AnswerSink sink)
    : sink_(std::move(sink)), bar_(gtk_info_bar_new()), label_(gtk_label_new(nullptr)) {
    g_object_ref_sink(bar_);
    gtk_widget_set_halign(bar_, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(bar_, GTK_ALIGN_START);
    gtk_widget_set_margin_top(bar_, kMargin);
    gtk_label_set_line_wrap(GTK_LABEL(label_), TRUE);
    gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(bar_))), label_);
    gtk_widget_show(label_);
    gtk_widget_set_no_show_all(bar_, TRUE);
    g_signal_connect(bar_, "response", G_CALLBACK(&EngineNotice::on_response), this);
}

EngineNotice::~EngineNotice() {
    g_signal_handlers_disconnect_by_data(bar_, this);
    gtk_widget_destroy(bar_);
    g_object_unref(bar_);
}

void EngineNotice::show_unresponsive() {
    show(GTK_MESSAGE_WARNING, kUnresponsiveNotice.data(),
         {{kWaitLabel.data(), NoticeAnswer::Wait}, {kReloadLabel.data(), NoticeAnswer::Reload}});
}

void EngineNotice::show_gave_up() {
    show(GTK_MESSAGE_ERROR, kGaveUpNotice.data(), {{kRetryLabel.data(), NoticeAnswer::Retry}});
}

void EngineNotice::hide() {
    gtk_widget_hide(bar_);
    // The web view draws itself; where the bar was it must be told to.
    if (GtkWidget* parent = gtk_widget_get_parent(bar_)) gtk_widget_queue_draw(parent);
}

void EngineNotice::show(GtkMessageType type, const char* text,
                        std::initializer_list<std::pair<const char*, NoticeAnswer>> buttons) {
    GtkWidget* area = gtk_info_bar_get_action_area(GTK_INFO_BAR(bar_));
    GList* old = gtk_container_get_children(GTK_CONTAINER(area));
    for (GList* child = old; child != nullptr; child = child->next) {
        gtk_widget_destroy(GTK_WIDGET(child->data));
    }
    g_list_free(old);
    gtk_info_bar_set_message_type(GTK_INFO_BAR(bar_), type);
    // Setting the type names the bar by it, in the toolkit's language.
    set_accessible_name(bar_, kBarName);
    gtk_label_set_text(GTK_LABEL(label_), text);
    for (const auto& [label, answer] : buttons) {
        gtk_widget_show(
            gtk_info_bar_add_button(GTK_INFO_BAR(bar_), label, static_cast<int>(answer)));
    }
    gtk_widget_show(bar_);
}

void EngineNotice::on_response(GtkInfoBar*, int response, gpointer self) {
    // Closing the bar by other means (Esc) is no answer.
    if (response < 0) return;
    static_cast<EngineNotice*>(self)->sink_(static_cast<NoticeAnswer>(response));
}

}  // namespace shell::gtk
