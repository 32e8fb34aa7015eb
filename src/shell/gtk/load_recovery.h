// Stands in for a page of the window that failed to load, as the core's
// page recovery (page_recovery.h) says: reports the view's failed loads, its
// commits and the network coming back, and carries out the steps: shows the
// core's error page at the failed address, loads that address again, and
// runs the one retry timer. It is the window's one judge of a failed load, so
// a load the content rules stopped leaves the page as it is. Main thread
// only.
#pragma once

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <string>

#include "shell/core/web/page_recovery.h"
#include "shell/gtk/glib_ptr.h"

namespace shell::gtk {

class LoadRecovery final : public LoadSteps {
public:
    explicit LoadRecovery(WebKitWebView* view);
    ~LoadRecovery();
    LoadRecovery(const LoadRecovery&) = delete;
    LoadRecovery& operator=(const LoadRecovery&) = delete;

    // What the view and the network do is told to `recovery` from now on,
    // until this goes.
    void report_to(PageRecovery& recovery);

    void load(const std::string& address) override;
    void show_error_page(const std::string& address, const std::string& document) override;
    void reload() override;
    void arm_retry_timer(std::chrono::seconds wait) override;
    void cancel_retry_timer() override;

private:
    static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent event, const char* uri,
                                   GError* error, gpointer self);
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static void on_network_changed(GNetworkMonitor*, gboolean available, gpointer self);

    WebKitWebView* view_;
    GNetworkMonitor* monitor_;
    PageRecovery* recovery_ = nullptr;
    LoopSource retry_timer_;
};

}  // namespace shell::gtk
