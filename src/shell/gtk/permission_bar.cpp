#include "shell/gtk/permission_bar.h"

#include <string>
#include <utility>

#include "shell/gtk/accessible_name.h"

namespace shell::gtk {

namespace {

PermissionKind kind_of(WebKitPermissionRequest* request) {
    if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return PermissionKind::Notifications;
    if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return PermissionKind::Location;
    if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return PermissionKind::Clipboard;
    if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
        auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
        // Sharing the screen is not among what the user is asked about.
        if (webkit_user_media_permission_is_for_display_device(media)) return PermissionKind::Other;
        const bool camera = webkit_user_media_permission_is_for_video_device(media) != FALSE;
        const bool microphone = webkit_user_media_permission_is_for_audio_device(media) != FALSE;
        if (camera && microphone) return PermissionKind::CameraAndMicrophone;
        if (camera) return PermissionKind::Camera;
        if (microphone) return PermissionKind::Microphone;
    }
    return PermissionKind::Other;
}

constexpr int kMargin = 12;
constexpr const char* kBarName = "Žiadosť o povolenie";

// With its access key: Alt and the first letter answer from the keyboard.
std::string button_text(std::string_view label) { return "_" + std::string(label); }

}  // namespace

PermissionBar::PermissionBar(WebKitWebView* view, NavigationFilter filter)
    : view_(view),
      prompts_(std::move(filter)),
      bar_(gtk_info_bar_new()),
      question_(gtk_label_new(nullptr)) {
    g_object_ref_sink(bar_);
    // Over the page, so that asking does not lay the page out anew.
    gtk_widget_set_halign(bar_, GTK_ALIGN_START);
    gtk_widget_set_valign(bar_, GTK_ALIGN_START);
    gtk_widget_set_margin_start(bar_, kMargin);
    gtk_widget_set_margin_top(bar_, kMargin);
    gtk_info_bar_set_message_type(GTK_INFO_BAR(bar_), GTK_MESSAGE_QUESTION);
    // After the type, which names the bar by it in the toolkit's language.
    set_accessible_name(bar_, kBarName);
    gtk_label_set_xalign(GTK_LABEL(question_), 0);
    gtk_label_set_line_wrap(GTK_LABEL(question_), TRUE);
    gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(bar_))), question_);
    for (const auto& [label, response] : {std::pair{kAllowLabel, GTK_RESPONSE_ACCEPT},
                                          std::pair{kDenyLabel, GTK_RESPONSE_REJECT}}) {
        GtkWidget* button =
            gtk_info_bar_add_button(GTK_INFO_BAR(bar_), button_text(label).c_str(), response);
        // Answering leaves the keyboard where the user was typing.
        gtk_widget_set_can_focus(button, FALSE);
    }
    gtk_widget_show_all(bar_);
    gtk_widget_set_no_show_all(bar_, TRUE);
    gtk_widget_hide(bar_);

    // Pages get camera and microphone only through the question.
    webkit_settings_set_enable_media_stream(webkit_web_view_get_settings(view_), TRUE);
    g_signal_connect(view_, "permission-request", G_CALLBACK(&PermissionBar::on_permission_request),
                     this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(&PermissionBar::on_load_changed), this);
    g_signal_connect(bar_, "response", G_CALLBACK(&PermissionBar::on_response), this);
}

PermissionBar::~PermissionBar() {
    g_signal_handlers_disconnect_by_data(view_, this);
    apply(prompts_.page_left());
    gtk_widget_destroy(bar_);
    g_object_unref(bar_);
}

void PermissionBar::apply(const PermissionPrompts::Step& step) {
    for (const auto& [id, allowed] : step.answers) {
        const auto found = requests_.find(id);
        if (found == requests_.end()) continue;
        if (allowed) {
            webkit_permission_request_allow(found->second.get());
        } else {
            webkit_permission_request_deny(found->second.get());
        }
        requests_.erase(found);
    }
    if (step.question) {
        gtk_label_set_text(GTK_LABEL(question_), step.question->c_str());
        gtk_widget_show(bar_);
    } else {
        gtk_widget_hide(bar_);
    }
}

gboolean PermissionBar::on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                                              gpointer self) {
    auto* bar = static_cast<PermissionBar*>(self);
    const PermissionPrompts::RequestId id = bar->next_id_++;
    // The engine names no frame; those of other origins it refuses itself
    // unless the service's page passes the feature on to them.
    const char* page = webkit_web_view_get_uri(view);
    const auto step = bar->prompts_.requested(id, page != nullptr ? page : "", kind_of(request));
    if (!step) return FALSE;
    bar->requests_.emplace(id, retain(request));
    bar->apply(*step);
    return TRUE;
}

void PermissionBar::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    auto* bar = static_cast<PermissionBar*>(self);
    if (event == WEBKIT_LOAD_COMMITTED) bar->apply(bar->prompts_.page_left());
}

void PermissionBar::on_response(GtkInfoBar*, int response, gpointer self) {
    auto* bar = static_cast<PermissionBar*>(self);
    bar->apply(bar->prompts_.answered(response == GTK_RESPONSE_ACCEPT));
}

}  // namespace shell::gtk
