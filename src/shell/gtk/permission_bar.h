// The bar over the top-left corner of a window's page that asks the user
// about the page's permission requests, one at a time, as the core's prompts
// say; requests the core does not leave to the user are answered without it.
// Camera and microphone are offered to pages so that they can be asked for.
// Main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>

#include "shell/core/web/permission_requests.h"
#include "shell/gtk/glib_ptr.h"

namespace shell::gtk {

class PermissionBar {
public:
    PermissionBar(WebKitWebView* view, NavigationFilter filter);
    // Refuses what is still waiting.
    ~PermissionBar();
    PermissionBar(const PermissionBar&) = delete;
    PermissionBar& operator=(const PermissionBar&) = delete;

    // The bar to lay over the view; it covers the page's corner while it asks.
    GtkWidget* widget() const { return bar_; }

private:
    void apply(const PermissionPrompts::Step& step);

    static gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request,
                                          gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static void on_response(GtkInfoBar*, int response, gpointer self);

    WebKitWebView* view_;
    PermissionPrompts prompts_;
    std::map<PermissionPrompts::RequestId, GObjectPtr<WebKitPermissionRequest>> requests_;
    PermissionPrompts::RequestId next_id_ = 1;
    GtkWidget* bar_;
    GtkWidget* question_;
};

}  // namespace shell::gtk
