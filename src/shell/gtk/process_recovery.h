// Carries out the core's engine recovery (page_recovery.h) for a window's
// web view: reports when the page's process ended or stops answering, and
// carries out the steps: loads the page again, ends an unresponsive page's
// process at the user's word, shows the engine's notice and runs the one
// engine timer. The program's own ending of a process is no failure. Main
// thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <string>

#include "shell/core/web/page_recovery.h"
#include "shell/gtk/engine_notice.h"
#include "shell/gtk/glib_ptr.h"

namespace shell::gtk {

class ProcessRecovery final : public EngineSteps {
public:
    ProcessRecovery(WebKitWebView* view, EngineNotice& notice);
    ~ProcessRecovery();
    ProcessRecovery(const ProcessRecovery&) = delete;
    ProcessRecovery& operator=(const ProcessRecovery&) = delete;

    // What the view's processes do is told to `recovery` from now on, until
    // this goes.
    void report_to(PageRecovery& recovery);

    void reload_page() override;
    void recreate_view() override;
    void restart_page() override;
    void show_unresponsive_notice() override;
    void show_gave_up_notice() override;
    void hide_notice() override;
    void arm_engine_timer(std::chrono::seconds wait) override;
    void cancel_engine_timer() override;

private:
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                              gpointer self);
    static void on_responsive_changed(GObject*, GParamSpec*, gpointer self);

    WebKitWebView* view_;
    EngineNotice& notice_;
    PageRecovery* recovery_ = nullptr;
    std::string page_uri_;  // the last page the view showed
    LoopSource engine_timer_;
};

}  // namespace shell::gtk
