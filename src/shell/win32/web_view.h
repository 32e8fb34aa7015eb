// The web view that fills a window's client area: the runtime's environment
// and controller for that window, its settings, and the context's pieces
// wired to it (navigation guard, local origin, script bridge, downloads).
// Main thread only.
#pragma once

#include <windows.h>
// After the base header it relies on.
#include <WebView2.h>

#include <functional>
#include <memory>

#include "shell/core/api/window.h"
#include "shell/core/web/shortcuts.h"
#include "shell/win32/downloads.h"
#include "shell/win32/event_subscription.h"
#include "shell/win32/local_origin_scheme.h"
#include "shell/win32/navigation_guard.h"
#include "shell/win32/script_bridge.h"
#include "shell/win32/web_context.h"

namespace shell::win32 {

class WebView {
public:
    // Answers a window key; true when it was one and is done.
    using WindowKey = std::function<bool(UINT virtual_key)>;

    // Creates the view in `window` and starts loading the settings' address.
    // Waits, serving the message loop meanwhile, until the runtime has made
    // the view or failed to.
    static Result<std::unique_ptr<WebView>> create(HWND window, const WindowSettings& settings,
                                                   WebContext& context, WindowKey window_key);
    ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    // Fills the window's client area, as it is now.
    void fit();
    void set_visible(bool visible);
    void take_focus();
    // The window keys that act on the page; false for those left to the runtime.
    bool run(WindowCommand command);

private:
    WebView(HWND window, const WindowSettings& settings, WebContext& context, WindowKey window_key);

    Status start();
    Status attach(ICoreWebView2Controller* controller);
    void apply_settings();
    Status wire();

    HRESULT on_key(ICoreWebView2AcceleratorKeyPressedEventArgs* args);

    HWND window_;
    WindowSettings settings_;
    WebContext& context_;
    WindowKey window_key_;
    ComPtr<ICoreWebView2Environment> environment_;
    ComPtr<ICoreWebView2Controller> controller_;
    ComPtr<ICoreWebView2> view_;
    std::unique_ptr<NavigationGuard> navigation_guard_;
    std::unique_ptr<LocalOriginScheme> local_origin_;
    std::unique_ptr<BridgeChannel> bridge_channel_;
    std::unique_ptr<Downloads> downloads_;
    Lifeline<WebView> lifeline_{this};
};

}  // namespace shell::win32
