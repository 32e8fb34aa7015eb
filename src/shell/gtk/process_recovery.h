// Carries out the core's engine recovery (engine_recovery.h) for a window's
// web view: reports when the page's process ended or stops answering, and
// when the window is shown or hidden; loads the page again, ends an
// unresponsive page's process at the user's word, and shows the engine's
// notice. The program's own ending of a process is no failure. Main thread
// only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "shell/core/web/engine_recovery.h"
#include "shell/gtk/engine_notice.h"

namespace shell::gtk {

class ProcessRecovery {
public:
    ProcessRecovery(GtkWidget* window, WebKitWebView* view, EngineNotice& notice);
    ~ProcessRecovery();
    ProcessRecovery(const ProcessRecovery&) = delete;
    ProcessRecovery& operator=(const ProcessRecovery&) = delete;

    // The user asked for the page again: true when that was a retry after
    // giving up, which is then done.
    bool retry_now();
    void answer(NoticeAnswer answer);

private:
    void apply(RecoveryStep step);
    void load_again();

    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                              gpointer self);
    static void on_responsive_changed(GObject*, GParamSpec*, gpointer self);
    static gboolean on_map(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_unmap(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_timer(gpointer self);

    GtkWidget* window_;
    WebKitWebView* view_;
    EngineNotice& notice_;
    EngineRecovery recovery_;
    std::string page_uri_;  // the last page the view showed
    guint timer_ = 0;
};

}  // namespace shell::gtk
