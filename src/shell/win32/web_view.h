// The web view that fills a window's client area: the runtime's environment
// and controller for that window, its settings, the navigation policy, the
// local origin, the script bridge and downloads. Main thread only.
#pragma once

#include <windows.h>
// After the base header it relies on.
#include <WebView2.h>

#include <functional>
#include <memory>
#include <string>

#include "shell/core/api/window.h"
#include "shell/core/web/shortcuts.h"
#include "shell/win32/com_handler.h"
#include "shell/win32/web_engine.h"

namespace shell::win32 {

class WebView {
public:
    // Answers a window key; true when it was one and is done.
    using WindowKey = std::function<bool(UINT virtual_key)>;

    // Creates the view in `window` and starts loading the settings' address.
    // Waits, serving the message loop meanwhile, until the runtime has made
    // the view or failed to.
    static Result<std::unique_ptr<WebView>> create(HWND window, const WindowSettings& settings,
                                                   WebEngine& engine, WindowKey window_key);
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
    WebView(HWND window, const WindowSettings& settings, WebEngine& engine, WindowKey window_key);

    Status start();
    Status attach(ICoreWebView2Controller* controller);
    Status listen();

    HRESULT on_navigation(ICoreWebView2NavigationStartingEventArgs* args, bool main_frame);
    HRESULT on_new_window(ICoreWebView2NewWindowRequestedEventArgs* args);
    HRESULT on_resource(ICoreWebView2WebResourceRequestedEventArgs* args);
    HRESULT on_message(ICoreWebView2WebMessageReceivedEventArgs* args);
    HRESULT on_download(ICoreWebView2DownloadStartingEventArgs* args);
    HRESULT on_key(ICoreWebView2AcceleratorKeyPressedEventArgs* args);

    HWND window_;
    WindowSettings settings_;
    WebEngine& engine_;
    WindowKey window_key_;
    // Cleared when this view goes: handlers the runtime still holds then do nothing.
    std::shared_ptr<WebView*> self_;
    ComPtr<ICoreWebView2Environment> environment_;
    ComPtr<ICoreWebView2Controller> controller_;
    ComPtr<ICoreWebView2> view_;
};

}  // namespace shell::win32
