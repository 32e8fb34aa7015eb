#include "shell/win32/console_events.h"

#include <atomic>

#include "shell/win32/win32_ptr.h"

namespace shell::win32 {

namespace {

// The system waits about five seconds for a handler before it ends the process anyway.
constexpr DWORD kCleanUpWaitMs = 4500;

std::atomic<HWND> target_window{nullptr};
std::atomic<UINT> target_message{0};
KernelHandle done_event;

BOOL WINAPI on_console_event(DWORD event) {
    HWND window = target_window.load();
    if (window == nullptr) return FALSE;
    PostMessageW(window, target_message.load(), 0, 0);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        WaitForSingleObject(done_event.get(), kCleanUpWaitMs);
    }
    return TRUE;
}

}  // namespace

void forward_console_events(HWND window, UINT message) {
    if (!done_event) done_event.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    target_message.store(message);
    target_window.store(window);
    SetConsoleCtrlHandler(&on_console_event, TRUE);
}

void console_events_done() {
    target_window.store(nullptr);
    if (done_event) SetEvent(done_event.get());
}

}  // namespace shell::win32
