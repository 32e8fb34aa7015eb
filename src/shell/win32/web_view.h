// The web view that fills a window's page area: the runtime's environment
// and controller for that window, its settings, and the context's pieces
// wired to it (navigation guard, local origin, script bridge, downloads).
// It reports the runtime's process failures and, once the page stopped
// answering, when it answers again. Main thread only.
#pragma once

#include <windows.h>
// After the base header it relies on.
#include <WebView2.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "shell/core/api/window.h"
#include "shell/core/web/error_page.h"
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
    // What the view tells the window it fills.
    struct Events {
        // Answers a window key; true when it was one and is done.
        std::function<bool(UINT virtual_key)> window_key;
        std::function<void(COREWEBVIEW2_PROCESS_FAILED_KIND kind)> process_failed;
        // The page that had stopped answering runs script again.
        std::function<void()> page_answers;
        // The window's own navigation to `address` ended; `failure` when the
        // network failed it and nothing of the page shows.
        std::function<void(const std::wstring& address, std::optional<LoadFailure> failure)>
            navigation_completed;
    };
    // Told once, from the message loop: the view loads its page, or every
    // try to make it failed.
    using Made = std::function<void(Status made)>;

    // The runtime's documentation asks a host to try making a view again,
    // each time from a new environment. It excepts ERROR_INVALID_STATE, a
    // runtime of other options on the same data folder, but that one may be
    // on its way out, so it is tried again too.
    static constexpr int kCreationTries = 3;

    // Starts making a view in `window` that loads `page`.
    static std::unique_ptr<WebView> start(HWND window, const WindowSettings& settings,
                                          WebContext& context, std::wstring page, Events events,
                                          Made made);
    // Makes a view in `window` that loads the settings' address, serving the
    // message loop meanwhile.
    static Result<std::unique_ptr<WebView>> create(HWND window, const WindowSettings& settings,
                                                   WebContext& context, Events events);
    ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    // The page the view shows last, for a view that takes its place.
    const std::wstring& page() const { return page_; }

    // Fills `area` of the window's client area.
    void fit(const RECT& area);
    void set_visible(bool visible);
    void take_focus();
    void window_moved();
    // The window keys that act on the page; false for those left to the runtime.
    bool run(WindowCommand command);
    // The page again, in this view.
    void reload();
    void load(const std::wstring& address);
    // `document` at `address` in place of what the address serves, once.
    void show_in_place(const std::wstring& address, std::string document);

private:
    WebView(HWND window, const WindowSettings& settings, WebContext& context, std::wstring page,
            Events events, Made made);

    void try_to_make();
    void environment_made(HRESULT result, ICoreWebView2Environment* environment);
    void controller_made(HRESULT result, ICoreWebView2Controller* controller);
    void try_failed(Error error);
    void finish(Status made);
    Status attach(ICoreWebView2Controller* controller);
    // The first page loads only into documents that get the bridge script.
    void bridge_ready(Status added);
    void apply_settings();
    Status wire();
    void await_answer();

    HRESULT on_key(ICoreWebView2AcceleratorKeyPressedEventArgs* args);
    HRESULT on_process_failed(ICoreWebView2ProcessFailedEventArgs* args);
    HRESULT on_source_changed(ICoreWebView2* view, ICoreWebView2SourceChangedEventArgs*);
    HRESULT on_navigation_starting(ICoreWebView2NavigationStartingEventArgs* args);
    HRESULT on_navigation_completed(ICoreWebView2NavigationCompletedEventArgs* args);
    HRESULT on_request(ICoreWebView2WebResourceRequestedEventArgs* args);
    void stop_serving_in_place();

    HWND window_;
    WindowSettings settings_;
    WebContext& context_;
    std::wstring page_;
    Events events_;
    Made made_;
    int tries_ = 0;
    // Where each running navigation of the window's frame goes, by its id.
    std::map<UINT64, std::wstring> navigations_;
    std::wstring in_place_address_;
    std::string in_place_document_;
    bool awaiting_answer_ = false;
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
