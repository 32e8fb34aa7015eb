#include "shell/gtk/navigation_guard.h"

#include <utility>

#include "shell/core/web/navigation_policy.h"
#include "shell/gtk/system_handler.h"

namespace shell::gtk {

namespace {

const char* request_uri(WebKitURIRequest* request) {
    const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    return uri != nullptr ? uri : "";
}

bool is_attachment(WebKitURIResponse* response) {
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    if (headers == nullptr) return false;
    char* disposition = nullptr;
    const bool parsed =
        soup_message_headers_get_content_disposition(headers, &disposition, nullptr);
    const bool attachment = parsed && g_ascii_strcasecmp(disposition, "attachment") == 0;
    g_free(disposition);
    return attachment;
}

}  // namespace

NavigationGuard::NavigationGuard(WebKitWebView* view, NavigationFilter filter)
    : view_(view), filter_(std::move(filter)) {
    g_signal_connect(view_, "decide-policy", G_CALLBACK(&NavigationGuard::on_decide_policy), this);
    g_signal_connect(view_, "create", G_CALLBACK(&NavigationGuard::on_create), this);
}

NavigationGuard::~NavigationGuard() { g_signal_handlers_disconnect_by_data(view_, this); }

// True when the view goes ahead as it would; false when the navigation
// ends here.
bool NavigationGuard::decide_navigation(WebKitNavigationAction* action, bool new_window) {
    const char* address = request_uri(webkit_navigation_action_get_request(action));
    const Navigation navigation{
        .address = address,
        .user_gesture = webkit_navigation_action_is_user_gesture(action) != FALSE,
        .link_activated = webkit_navigation_action_get_navigation_type(action) ==
                          WEBKIT_NAVIGATION_TYPE_LINK_CLICKED,
        .new_window = new_window,
        .redirected = webkit_navigation_action_is_redirect(action) != FALSE,
    };
    switch (judge_navigation(navigation, filter_)) {
        case NavigationVerdict::Load:
            return true;
        case NavigationVerdict::LoadInWindow:
            webkit_web_view_load_uri(view_, address);
            return false;
        case NavigationVerdict::OpenExternally:
            open_with_default_handler(address, GTK_WIDGET(view_));
            return false;
        case NavigationVerdict::Refuse:
            return false;
    }
    return false;
}

bool NavigationGuard::decide_response(WebKitResponsePolicyDecision* decision) {
    if (!webkit_response_policy_decision_is_main_frame_main_resource(decision)) return true;
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
    const MainFrameResponse main_frame{
        .address = request_uri(webkit_response_policy_decision_get_request(decision)),
        .attachment = is_attachment(response),
        .displayable = webkit_response_policy_decision_is_mime_type_supported(decision) != FALSE,
    };
    switch (judge_main_frame_response(main_frame, filter_)) {
        case ResponseVerdict::Show:
            return true;
        case ResponseVerdict::Download:
            webkit_policy_decision_download(WEBKIT_POLICY_DECISION(decision));
            return false;
        case ResponseVerdict::Refuse:
            webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
            return false;
    }
    return false;
}

gboolean NavigationGuard::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                           WebKitPolicyDecisionType type, gpointer self) {
    auto* guard = static_cast<NavigationGuard*>(self);
    switch (type) {
        case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
            WebKitNavigationAction* action =
                webkit_navigation_policy_decision_get_navigation_action(
                    WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            if (guard->decide_navigation(action, false)) return FALSE;
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
            // Judged once, when the engine asks for the new view.
            return FALSE;
        case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
            return guard->decide_response(WEBKIT_RESPONSE_POLICY_DECISION(decision)) ? FALSE : TRUE;
    }
    return FALSE;
}

GtkWidget* NavigationGuard::on_create(WebKitWebView*, WebKitNavigationAction* action,
                                      gpointer self) {
    static_cast<NavigationGuard*>(self)->decide_navigation(action, true);
    return nullptr;
}

}  // namespace shell::gtk
