// Applies the core's navigation policy to a web view: navigations and
// new-window requests as they start, and the main frame's response, where
// the engine says which frame a load belongs to. Leaving links go to the
// system's handler; no second web view is ever made. Main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include "shell/core/api/window.h"

namespace shell::gtk {

class NavigationGuard {
public:
    // The filter names what the window itself may show; absent lets all through.
    NavigationGuard(WebKitWebView* view, NavigationFilter filter);
    ~NavigationGuard();
    NavigationGuard(const NavigationGuard&) = delete;
    NavigationGuard& operator=(const NavigationGuard&) = delete;

private:
    bool decide_navigation(WebKitNavigationAction* action, bool new_window);
    bool decide_response(WebKitResponsePolicyDecision* decision);

    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self);
    static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self);

    WebKitWebView* view_;
    NavigationFilter filter_;
};

}  // namespace shell::gtk
