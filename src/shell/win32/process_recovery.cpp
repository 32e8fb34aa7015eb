#include "shell/win32/process_recovery.h"

#include <chrono>

#include "shell/win32/window_messages.h"

namespace shell::win32 {

namespace {

EngineFailure failure_of(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
    switch (kind) {
        case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
            return EngineFailure::BrowserExited;
        case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED:
            return EngineFailure::PageCrashed;
        case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE:
            return EngineFailure::PageUnresponsive;
        case COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED:
            return EngineFailure::FrameProcessExited;
        default:
            // Graphics, utility, sandbox helper and the rest: the runtime starts them again.
            return EngineFailure::HelperProcessExited;
    }
}

}  // namespace

ProcessRecovery::ProcessRecovery(HWND window, EngineNotice& notice)
    : window_(window), notice_(notice) {}

ProcessRecovery::~ProcessRecovery() { KillTimer(window_, timer_id()); }

void ProcessRecovery::process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
    apply(recovery_.failed(failure_of(kind), EngineRecovery::Clock::now()));
}

void ProcessRecovery::view_failed() {
    // Still no view the page could live in: as if the engine went once more.
    apply(recovery_.failed(EngineFailure::BrowserExited, EngineRecovery::Clock::now()));
}

void ProcessRecovery::page_answers() { apply(recovery_.responsive()); }

void ProcessRecovery::shown_changed(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    apply(shown ? recovery_.shown() : recovery_.hidden());
}

void ProcessRecovery::answer(NoticeAnswer answer) { apply(recovery_.answered(answer)); }

bool ProcessRecovery::retry_now() {
    if (!recovery_.gave_up()) return false;
    apply(recovery_.answered(NoticeAnswer::Retry));
    return true;
}

void ProcessRecovery::apply(RecoveryStep step) {
    if (step.timer != RecoveryStep::Timer::Keep) KillTimer(window_, timer_id());
    if (step.timer == RecoveryStep::Timer::Arm) {
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(step.wait);
        SetTimer(window_, timer_id(), static_cast<UINT>(wait.count()), &ProcessRecovery::on_timer);
    }
    auto tell_window = [this](ViewAction action) {
        PostMessageW(window_, kViewActionMessage, static_cast<WPARAM>(action), 0);
    };
    switch (step.action) {
        case RecoveryAction::None:
            return;
        case RecoveryAction::AskToWait:
            return notice_.show_unresponsive();
        case RecoveryAction::ShowGaveUp:
            return notice_.show_gave_up();
        case RecoveryAction::ClearNotice:
            return notice_.hide();
        case RecoveryAction::Reload:
            notice_.hide();
            return tell_window(ViewAction::Reload);
        case RecoveryAction::RecreateView:
        case RecoveryAction::RestartPage:
            // Closing the view is what ends its page's process here.
            notice_.hide();
            return tell_window(ViewAction::Replace);
    }
}

// The window's one timer of this kind: the object itself names it.
UINT_PTR ProcessRecovery::timer_id() const { return reinterpret_cast<UINT_PTR>(this); }

void CALLBACK ProcessRecovery::on_timer(HWND window, UINT, UINT_PTR id, DWORD) {
    // The system's timers repeat; the core's fires once.
    KillTimer(window, id);
    auto* recovery = reinterpret_cast<ProcessRecovery*>(id);
    recovery->apply(recovery->recovery_.timer_fired());
}

}  // namespace shell::win32
