// Carries out the core's engine recovery (engine_recovery.h) for a window's
// web view: reports the runtime's process failures, a page that answers
// again, a new view that could not be made, and when the window is shown or
// hidden; shows the engine's notice, and has the window reload its page or
// put a new view in place of the old one. Main thread only.
#pragma once

#include <windows.h>
// After the base header it relies on.
#include <WebView2.h>

#include "shell/core/web/engine_recovery.h"
#include "shell/win32/engine_notice.h"

namespace shell::win32 {

class ProcessRecovery {
public:
    // What the window does to its view, told by kViewActionMessage: the
    // runtime asks a host not to act on a view from within the view's own
    // event.
    enum class ViewAction : WPARAM {
        Reload,
        // A new environment and view; the old view's processes go with it.
        Replace,
    };

    // For `window`, hidden until told otherwise.
    ProcessRecovery(HWND window, EngineNotice& notice);
    ~ProcessRecovery();
    ProcessRecovery(const ProcessRecovery&) = delete;
    ProcessRecovery& operator=(const ProcessRecovery&) = delete;

    void process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind);
    // Every try to make a new view failed.
    void view_failed();
    // The page that stopped answering answers again.
    void page_answers();
    void shown_changed(bool shown);
    void answer(NoticeAnswer answer);
    // The user asked for the page again: true when that was a retry after
    // giving up, which is then done.
    bool retry_now();

private:
    void apply(RecoveryStep step);
    UINT_PTR timer_id() const;

    static void CALLBACK on_timer(HWND window, UINT, UINT_PTR id, DWORD);

    HWND window_;
    EngineNotice& notice_;
    EngineRecovery recovery_{false};
    bool shown_ = false;
};

}  // namespace shell::win32
