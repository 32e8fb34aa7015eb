// Carries out the page recovery's steps when the engine under the window's
// page fails (shell/core/web/page_recovery.h): shows and hides the engine's
// notice, reloads the page, and makes the view anew, which also ends the
// page's process, as closing the view is what ends it here; reports the
// runtime's process failures and when a page that stopped answering answers
// again. Main thread only.
#pragma once

#include <windows.h>
// After the base header it relies on.
#include <WebView2.h>

#include <chrono>
#include <optional>

#include "shell/core/web/page_recovery.h"
#include "shell/win32/engine_notice.h"
#include "shell/win32/event_subscription.h"
#include "shell/win32/one_shot_timer.h"
#include "shell/win32/web_view.h"

namespace shell::win32 {

class ProcessRecovery final : public EngineSteps, public ViewFollower {
public:
    // For the view that fills `window`, and the notice above it.
    ProcessRecovery(HWND window, WebView& view, EngineNotice& notice);
    ProcessRecovery(const ProcessRecovery&) = delete;
    ProcessRecovery& operator=(const ProcessRecovery&) = delete;

    void report_to(PageRecovery& recovery);
    Status follow(ICoreWebView2Controller* controller, ICoreWebView2* view) override;

    void reload_page() override;
    void recreate_view() override;
    void restart_page() override;
    void show_unresponsive_notice() override;
    void show_gave_up_notice() override;
    void hide_notice() override;
    void arm_engine_timer(std::chrono::seconds wait) override;
    void cancel_engine_timer() override;

private:
    enum class ViewStep { Reload, MakeAnew };

    // The runtime asks a host not to act on a view from within the view's
    // own event: the step waits for the message loop.
    void defer(ViewStep step);
    void carry_out_deferred();
    void await_answer();

    HRESULT on_process_failed(ICoreWebView2ProcessFailedEventArgs* args);

    WebView& view_;
    EngineNotice& notice_;
    PageRecovery* recovery_ = nullptr;
    OneShotTimer engine_timer_;
    OneShotTimer deferred_timer_;
    std::optional<ViewStep> deferred_;
    bool awaiting_answer_ = false;
    Lifeline<ProcessRecovery> lifeline_{this};
};

}  // namespace shell::win32
