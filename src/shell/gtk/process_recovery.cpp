#include "shell/gtk/process_recovery.h"

namespace shell::gtk {

ProcessRecovery::ProcessRecovery(WebKitWebView* view, EngineNotice& notice)
    : view_(view), notice_(notice) {
    g_signal_connect(view_, "load-changed", G_CALLBACK(&ProcessRecovery::on_load_changed), this);
}

ProcessRecovery::~ProcessRecovery() { g_signal_handlers_disconnect_by_data(view_, this); }

void ProcessRecovery::report_to(PageRecovery& recovery) {
    recovery_ = &recovery;
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(&ProcessRecovery::on_terminated),
                     this);
    g_signal_connect(view_, "notify::is-web-process-responsive",
                     G_CALLBACK(&ProcessRecovery::on_responsive_changed), this);
}

void ProcessRecovery::reload_page() {
    if (!page_uri_.empty()) webkit_web_view_load_uri(view_, page_uri_.c_str());
}

// The view outlives its processes: a new page process is a new view here.
void ProcessRecovery::recreate_view() { reload_page(); }

void ProcessRecovery::restart_page() {
    // Reported as the program's own doing, so it is no failure.
    webkit_web_view_terminate_web_process(view_);
    reload_page();
}

void ProcessRecovery::show_unresponsive_notice() { notice_.show_unresponsive(); }

void ProcessRecovery::show_gave_up_notice() { notice_.show_gave_up(); }

void ProcessRecovery::hide_notice() { notice_.hide(); }

void ProcessRecovery::arm_engine_timer(std::chrono::seconds wait) {
    engine_timer_.arm_after_seconds(wait, [this] {
        recovery_->engine_timer_fired();
        return G_SOURCE_REMOVE;
    });
}

void ProcessRecovery::cancel_engine_timer() { engine_timer_.cancel(); }

void ProcessRecovery::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    // A view whose process ended may forget its address.
    const char* uri = webkit_web_view_get_uri(view);
    if (event == WEBKIT_LOAD_COMMITTED && uri != nullptr && *uri != '\0') {
        static_cast<ProcessRecovery*>(self)->page_uri_ = uri;
    }
}

void ProcessRecovery::on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                    gpointer self) {
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    const EngineFailure failure = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                                      ? EngineFailure::PageExceededMemoryLimit
                                      : EngineFailure::PageCrashed;
    static_cast<ProcessRecovery*>(self)->recovery_->engine_failed(failure);
}

void ProcessRecovery::on_responsive_changed(GObject*, GParamSpec*, gpointer self) {
    auto* recovery = static_cast<ProcessRecovery*>(self);
    if (webkit_web_view_get_is_web_process_responsive(recovery->view_)) {
        recovery->recovery_->page_answers();
    } else {
        recovery->recovery_->engine_failed(EngineFailure::PageUnresponsive);
    }
}

}  // namespace shell::gtk
