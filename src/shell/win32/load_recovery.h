// Stands in for a page of the window that failed to load: has the view show
// the core's error page at the failed address, and loads that address again
// as the core's retry plan says: when the system reports a change of the
// network, when the window is shown again, and after growing pauses while it
// stays shown. Main thread only, but for the system's network report, which
// only posts kNetworkChangedMessage to the window.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "shell/core/web/error_page.h"
#include "shell/core/web/load_retry.h"

namespace shell::win32 {

class LoadRecovery {
public:
    // What the window's view does for it: load the address, or show the
    // document in its place at the address.
    struct View {
        std::function<void(const std::wstring& address)> load;
        std::function<void(const std::wstring& address, std::string document)> show_in_place;
    };

    // For `window`, hidden until told otherwise.
    LoadRecovery(HWND window, View view);
    ~LoadRecovery();
    LoadRecovery(const LoadRecovery&) = delete;
    LoadRecovery& operator=(const LoadRecovery&) = delete;

    // The view's main-frame navigation to `address` ended, or failed so that
    // nothing of the page shows.
    void navigation_completed(const std::wstring& address, std::optional<LoadFailure> failure);
    void shown_changed(bool shown);
    void network_changed();
    // The user asked for the page again: true when a failed page was loaded again.
    bool retry_now();

private:
    void apply(RetryStep step);
    UINT_PTR timer_id() const;

    static void CALLBACK on_timer(HWND window, UINT, UINT_PTR id, DWORD);

    HWND window_;
    View view_;
    LoadRetry retry_{false};
    bool shown_ = false;
    std::wstring failed_address_;
    // The error page's own load is no sign the page is fine.
    bool error_page_loading_ = false;
    HANDLE network_report_ = nullptr;
};

}  // namespace shell::win32
