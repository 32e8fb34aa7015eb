// Carries out the page recovery's steps for a page of the window that failed
// to load (shell/core/web/page_recovery.h): loads it again, serves the core's
// error page in place at the failed address, and reloads at the user's word;
// reports the view's main-frame navigations as they end and the system's
// reports of a change of the network. Main thread only, but for the
// system's network report, which only posts kNetworkChangedMessage to the
// window.
#pragma once

#include <windows.h>
// After the base header it relies on.
#include <WebView2.h>

#include <chrono>
#include <map>
#include <string>

#include "shell/core/web/page_recovery.h"
#include "shell/win32/event_subscription.h"
#include "shell/win32/one_shot_timer.h"
#include "shell/win32/web_view.h"

namespace shell::win32 {

class LoadRecovery final : public LoadSteps, public ViewFollower {
public:
    // For the view that fills `window`.
    LoadRecovery(HWND window, WebView& view);
    ~LoadRecovery();
    LoadRecovery(const LoadRecovery&) = delete;
    LoadRecovery& operator=(const LoadRecovery&) = delete;

    // Reports to `recovery` from now on, the system's network changes too.
    void report_to(PageRecovery& recovery);
    Status follow(ICoreWebView2Controller* controller, ICoreWebView2* view) override;
    // The system reported a change of the network (kNetworkChangedMessage).
    void network_changed();

    void load(const std::string& address) override;
    void show_error_page(const std::string& address, const std::string& document) override;
    void reload() override;
    void arm_retry_timer(std::chrono::seconds wait) override;
    void cancel_retry_timer() override;

private:
    HRESULT on_navigation_starting(ICoreWebView2NavigationStartingEventArgs* args);
    HRESULT on_navigation_completed(ICoreWebView2NavigationCompletedEventArgs* args);
    HRESULT on_request(ICoreWebView2WebResourceRequestedEventArgs* args);
    void stop_serving_in_place();

    HWND window_;
    WebView& view_;
    PageRecovery* recovery_ = nullptr;
    OneShotTimer retry_timer_;
    // Where each running navigation of the window's frame goes, by its id.
    std::map<UINT64, std::wstring> navigations_;
    // The error page, served once at the failed address.
    std::wstring in_place_address_;
    std::string in_place_document_;
    HANDLE network_report_ = nullptr;
    Lifeline<LoadRecovery> lifeline_{this};
};

}  // namespace shell::win32
