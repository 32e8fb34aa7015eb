#include "shell/gtk/load_recovery.h"

#include "shell/core/web/error_page.h"

namespace shell::gtk {

namespace {

// Stops, cancelled loads and pages turned into downloads are no failures.
bool is_failure(const GError* error) {
    return !g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) &&
           error->domain != WEBKIT_POLICY_ERROR && error->domain != WEBKIT_PLUGIN_ERROR &&
           error->domain != WEBKIT_DOWNLOAD_ERROR;
}

LoadFailure failure_of(const GError* error, bool network_available) {
    if (!network_available) return LoadFailure::Offline;
    if (error->domain == G_RESOLVER_ERROR) return LoadFailure::HostNotFound;
    if (error->domain == G_TLS_ERROR) return LoadFailure::Insecure;
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
            case G_IO_ERROR_NETWORK_UNREACHABLE:
                return LoadFailure::Offline;
            case G_IO_ERROR_HOST_UNREACHABLE:
            case G_IO_ERROR_CONNECTION_REFUSED:
            case G_IO_ERROR_CONNECTION_CLOSED:
                return LoadFailure::Unreachable;
            case G_IO_ERROR_TIMED_OUT:
                return LoadFailure::TimedOut;
            default:
                break;
        }
    }
    return LoadFailure::Other;
}

}  // namespace

LoadRecovery::LoadRecovery(GtkWidget* window, WebKitWebView* view)
    : window_(window),
      view_(view),
      monitor_(g_network_monitor_get_default()),
      retry_(gtk_widget_get_mapped(window) != FALSE) {
    g_signal_connect(view_, "load-failed", G_CALLBACK(&LoadRecovery::on_load_failed), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(&LoadRecovery::on_load_changed), this);
    g_signal_connect(window_, "map-event", G_CALLBACK(&LoadRecovery::on_map), this);
    g_signal_connect(window_, "unmap-event", G_CALLBACK(&LoadRecovery::on_unmap), this);
    g_signal_connect(monitor_, "network-changed", G_CALLBACK(&LoadRecovery::on_network_changed),
                     this);
}

LoadRecovery::~LoadRecovery() {
    cancel_timer();
    g_signal_handlers_disconnect_by_data(monitor_, this);
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(window_, this);
}

bool LoadRecovery::retry_now() {
    if (!retry_.failing()) return false;
    apply(retry_.reload_asked());
    return true;
}

void LoadRecovery::apply(RetryStep step) {
    cancel_timer();
    if (step.wait) {
        timer_ = g_timeout_add_seconds(static_cast<guint>(step.wait->count()),
                                       &LoadRecovery::on_timer, this);
    }
    if (step.reload_now) webkit_web_view_load_uri(view_, failed_uri_.c_str());
}

void LoadRecovery::cancel_timer() {
    if (timer_ != 0) {
        g_source_remove(timer_);
        timer_ = 0;
    }
}

gboolean LoadRecovery::on_load_failed(WebKitWebView* view, WebKitLoadEvent event, const char* uri,
                                      GError* error, gpointer self) {
    auto* recovery = static_cast<LoadRecovery*>(self);
    // A page that failed after it began to show stays as it is.
    if (event == WEBKIT_LOAD_COMMITTED || uri == nullptr || !is_failure(error)) return FALSE;
    const LoadFailure failure =
        failure_of(error, g_network_monitor_get_network_available(recovery->monitor_) != FALSE);
    recovery->failed_uri_ = uri;
    recovery->error_page_pending_ = true;
    webkit_web_view_load_alternate_html(view, error_page_html(failure).c_str(), uri, uri);
    recovery->apply(recovery->retry_.failed());
    return TRUE;
}

void LoadRecovery::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    auto* recovery = static_cast<LoadRecovery*>(self);
    if (event != WEBKIT_LOAD_COMMITTED) return;
    if (recovery->error_page_pending_) {
        recovery->error_page_pending_ = false;
        return;
    }
    recovery->apply(recovery->retry_.loaded());
}

gboolean LoadRecovery::on_map(GtkWidget*, GdkEvent*, gpointer self) {
    auto* recovery = static_cast<LoadRecovery*>(self);
    recovery->apply(recovery->retry_.shown());
    return FALSE;
}

gboolean LoadRecovery::on_unmap(GtkWidget*, GdkEvent*, gpointer self) {
    auto* recovery = static_cast<LoadRecovery*>(self);
    recovery->apply(recovery->retry_.hidden());
    return FALSE;
}

void LoadRecovery::on_network_changed(GNetworkMonitor*, gboolean available, gpointer self) {
    auto* recovery = static_cast<LoadRecovery*>(self);
    if (available) recovery->apply(recovery->retry_.network_available());
}

gboolean LoadRecovery::on_timer(gpointer self) {
    auto* recovery = static_cast<LoadRecovery*>(self);
    recovery->timer_ = 0;
    recovery->apply(recovery->retry_.timer_fired());
    return G_SOURCE_REMOVE;
}

}  // namespace shell::gtk
