#include "shell/gtk/load_recovery.h"

namespace shell::gtk {

namespace {

// The engine's code for a load its content rules stopped; its public list of
// policy errors does not name it.
constexpr int kBlockedByContentRule = 104;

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

LoadRecovery::LoadRecovery(WebKitWebView* view)
    : view_(view), monitor_(g_network_monitor_get_default()) {}

LoadRecovery::~LoadRecovery() {
    g_signal_handlers_disconnect_by_data(monitor_, this);
    g_signal_handlers_disconnect_by_data(view_, this);
}

void LoadRecovery::report_to(PageRecovery& recovery) {
    recovery_ = &recovery;
    g_signal_connect(view_, "load-failed", G_CALLBACK(&LoadRecovery::on_load_failed), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(&LoadRecovery::on_load_changed), this);
    g_signal_connect(monitor_, "network-changed", G_CALLBACK(&LoadRecovery::on_network_changed),
                     this);
}

void LoadRecovery::load(const std::string& address) {
    webkit_web_view_load_uri(view_, address.c_str());
}

void LoadRecovery::show_error_page(const std::string& address, const std::string& document) {
    webkit_web_view_load_alternate_html(view_, document.c_str(), address.c_str(), address.c_str());
}

void LoadRecovery::reload() { webkit_web_view_reload(view_); }

void LoadRecovery::arm_retry_timer(std::chrono::seconds wait) {
    retry_timer_.arm_after_seconds(wait, [this] {
        recovery_->retry_timer_fired();
        return G_SOURCE_REMOVE;
    });
}

void LoadRecovery::cancel_retry_timer() { retry_timer_.cancel(); }

gboolean LoadRecovery::on_load_failed(WebKitWebView*, WebKitLoadEvent event, const char* uri,
                                      GError* error, gpointer self) {
    // Stopped by the content rules before it was sent: the page stays as it
    // is, without an error page in its place.
    if (g_error_matches(error, WEBKIT_POLICY_ERROR, kBlockedByContentRule)) return TRUE;
    // A page that failed after it began to show stays as it is.
    if (event == WEBKIT_LOAD_COMMITTED || uri == nullptr || !is_failure(error)) return FALSE;
    auto* recovery = static_cast<LoadRecovery*>(self);
    const bool online = g_network_monitor_get_network_available(recovery->monitor_) != FALSE;
    recovery->recovery_->load_failed(uri, failure_of(error, online));
    return TRUE;
}

void LoadRecovery::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    if (event != WEBKIT_LOAD_COMMITTED) return;
    // The error page's own commit names the failed address, which tells it
    // from the page itself.
    const char* uri = webkit_web_view_get_uri(view);
    static_cast<LoadRecovery*>(self)->recovery_->committed(uri != nullptr ? uri : "");
}

void LoadRecovery::on_network_changed(GNetworkMonitor*, gboolean available, gpointer self) {
    if (available) static_cast<LoadRecovery*>(self)->recovery_->network_available();
}

}  // namespace shell::gtk
