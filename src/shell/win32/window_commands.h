// The window keys, pressed in the page (the runtime's AcceleratorKeyPressed)
// or in the window itself, named by the core's shortcuts, and what each
// command does: the page's zoom, printing and history, closing as the close
// button does, quitting as the tray's "Ukončiť" does, and the reload key,
// which the page's recovery answers. Find is the runtime's own bar. Main
// thread only.
#pragma once

#include <windows.h>
// After the base header it relies on.
#include <WebView2.h>

#include "shell/core/app/platform.h"
#include "shell/core/web/page_recovery.h"
#include "shell/core/web/shortcuts.h"
#include "shell/win32/event_subscription.h"
#include "shell/win32/web_view.h"

namespace shell::win32 {

class WindowCommands final : public ViewFollower {
public:
    // For `window` and the view that fills it.
    WindowCommands(HWND window, WebView& view, PageRecovery& recovery, NativeWindowSink& sink);
    WindowCommands(const WindowCommands&) = delete;
    WindowCommands& operator=(const WindowCommands&) = delete;

    Status follow(ICoreWebView2Controller* controller, ICoreWebView2* view) override;
    // A key pressed in the window: true when it was a window key, which is then done.
    bool key_pressed(UINT virtual_key);

private:
    // False for a command left to the runtime, or one with no page to act on.
    bool run(WindowCommand command);

    HRESULT on_key(ICoreWebView2AcceleratorKeyPressedEventArgs* args);

    HWND window_;
    WebView& view_;
    PageRecovery& recovery_;
    NativeWindowSink& sink_;
    Lifeline<WindowCommands> lifeline_{this};
};

}  // namespace shell::win32
