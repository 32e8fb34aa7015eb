// Stands in for a page of the window that failed to load: shows the core's
// error page at the failed address, and loads that address again as the
// core's retry plan says: when the network comes back, when the window is
// shown again, and after growing pauses while it stays shown. Main thread
// only.
#pragma once

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "shell/core/web/load_retry.h"

namespace shell::gtk {

class LoadRecovery {
public:
    LoadRecovery(GtkWidget* window, WebKitWebView* view);
    ~LoadRecovery();
    LoadRecovery(const LoadRecovery&) = delete;
    LoadRecovery& operator=(const LoadRecovery&) = delete;

    // Loads the failed address again at once; false when nothing failed.
    bool retry_now();

private:
    void apply(RetryStep step);
    void cancel_timer();

    static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, const char* uri, GError* error,
                                   gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static gboolean on_map(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_unmap(GtkWidget*, GdkEvent*, gpointer self);
    static void on_network_changed(GNetworkMonitor*, gboolean available, gpointer self);
    static gboolean on_timer(gpointer self);

    GtkWidget* window_;
    WebKitWebView* view_;
    GNetworkMonitor* monitor_;
    LoadRetry retry_;
    std::string failed_uri_;
    bool error_page_pending_ = false;  // its commit is no sign the page is fine
    guint timer_ = 0;
};

}  // namespace shell::gtk
