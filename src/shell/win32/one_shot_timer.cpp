#include "shell/win32/one_shot_timer.h"

#include <utility>

namespace shell::win32 {

OneShotTimer::OneShotTimer(HWND window, std::function<void()> fired)
    : window_(window), fired_(std::move(fired)) {}

OneShotTimer::~OneShotTimer() { cancel(); }

void OneShotTimer::arm(std::chrono::milliseconds wait) {
    // A timer of the same window and id takes the place of the one that runs.
    SetTimer(window_, id(), static_cast<UINT>(wait.count()), &OneShotTimer::on_timer);
}

void OneShotTimer::cancel() { KillTimer(window_, id()); }

UINT_PTR OneShotTimer::id() const { return reinterpret_cast<UINT_PTR>(this); }

void CALLBACK OneShotTimer::on_timer(HWND window, UINT, UINT_PTR id, DWORD) {
    // The system's timers repeat.
    KillTimer(window, id);
    reinterpret_cast<OneShotTimer*>(id)->fired_();
}

}  // namespace shell::win32
