// A window's timer that fires once. The object itself is the timer's id, so
// a window holds as many as its parts need, each armed again in place; it is
// killed when it fires, when it is armed again and when it goes. Main thread
// only.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>

namespace shell::win32 {

class OneShotTimer {
public:
    // Tells `fired`, from `window`'s message loop.
    OneShotTimer(HWND window, std::function<void()> fired);
    ~OneShotTimer();
    OneShotTimer(const OneShotTimer&) = delete;
    OneShotTimer& operator=(const OneShotTimer&) = delete;

    // Replaces a wait that runs.
    void arm(std::chrono::milliseconds wait);
    void cancel();

private:
    static void CALLBACK on_timer(HWND window, UINT, UINT_PTR id, DWORD);
    UINT_PTR id() const;

    HWND window_;
    std::function<void()> fired_;
};

}  // namespace shell::win32
