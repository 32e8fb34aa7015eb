#include "shell/gtk/process_recovery.h"

namespace shell::gtk {

ProcessRecovery::ProcessRecovery(GtkWidget* window, WebKitWebView* view, EngineNotice& notice)
    : window_(window),
      view_(view),
      notice_(notice),
      recovery_(gtk_widget_get_mapped(window) != FALSE) {
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(&ProcessRecovery::on_terminated),
                     this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(&ProcessRecovery::on_load_changed), this);
    g_signal_connect(view_, "notify::is-web-process-responsive",
                     G_CALLBACK(&ProcessRecovery::on_responsive_changed), this);
    g_signal_connect(window_, "map-event", G_CALLBACK(&ProcessRecovery::on_map), this);
    g_signal_connect(window_, "unmap-event", G_CALLBACK(&ProcessRecovery::on_unmap), this);
}

ProcessRecovery::~ProcessRecovery() {
    if (timer_ != 0) g_source_remove(timer_);
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(window_, this);
}

bool ProcessRecovery::retry_now() {
    if (!recovery_.gave_up()) return false;
    apply(recovery_.answered(NoticeAnswer::Retry));
    return true;
}

void ProcessRecovery::answer(NoticeAnswer answer) { apply(recovery_.answered(answer)); }

void ProcessRecovery::apply(RecoveryStep step) {
    if (step.timer != RecoveryStep::Timer::Keep && timer_ != 0) {
        g_source_remove(timer_);
        timer_ = 0;
    }
    if (step.timer == RecoveryStep::Timer::Arm) {
        timer_ = g_timeout_add_seconds(static_cast<guint>(step.wait.count()),
                                       &ProcessRecovery::on_timer, this);
    }
    switch (step.action) {
        case RecoveryAction::None:
            return;
        case RecoveryAction::AskToWait:
            return notice_.show_unresponsive();
        case RecoveryAction::ShowGaveUp:
            return notice_.show_gave_up();
        case RecoveryAction::ClearNotice:
            return notice_.hide();
        case RecoveryAction::RestartPage:
            notice_.hide();
            // Reported as the program's own doing, so it is no failure.
            webkit_web_view_terminate_web_process(view_);
            return load_again();
        case RecoveryAction::Reload:
        case RecoveryAction::RecreateView:
            // The view outlives its processes: a new page process is a new view here.
            notice_.hide();
            return load_again();
    }
}

void ProcessRecovery::load_again() {
    if (!page_uri_.empty()) webkit_web_view_load_uri(view_, page_uri_.c_str());
}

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
    auto* recovery = static_cast<ProcessRecovery*>(self);
    const EngineFailure failure = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                                      ? EngineFailure::PageExceededMemoryLimit
                                      : EngineFailure::PageCrashed;
    recovery->apply(recovery->recovery_.failed(failure, EngineRecovery::Clock::now()));
}

void ProcessRecovery::on_responsive_changed(GObject*, GParamSpec*, gpointer self) {
    auto* recovery = static_cast<ProcessRecovery*>(self);
    if (webkit_web_view_get_is_web_process_responsive(recovery->view_)) {
        recovery->apply(recovery->recovery_.responsive());
    } else {
        recovery->apply(recovery->recovery_.failed(EngineFailure::PageUnresponsive,
                                                   EngineRecovery::Clock::now()));
    }
}

gboolean ProcessRecovery::on_map(GtkWidget*, GdkEvent*, gpointer self) {
    auto* recovery = static_cast<ProcessRecovery*>(self);
    recovery->apply(recovery->recovery_.shown());
    return FALSE;
}

gboolean ProcessRecovery::on_unmap(GtkWidget*, GdkEvent*, gpointer self) {
    auto* recovery = static_cast<ProcessRecovery*>(self);
    recovery->apply(recovery->recovery_.hidden());
    return FALSE;
}

gboolean ProcessRecovery::on_timer(gpointer self) {
    auto* recovery = static_cast<ProcessRecovery*>(self);
    recovery->timer_ = 0;
    recovery->apply(recovery->recovery_.timer_fired());
    return G_SOURCE_REMOVE;
}

}  // namespace shell::gtk
