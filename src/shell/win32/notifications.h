// Shows the page's notifications as the notification icon's balloon, as the
// core's page notifications decide (shell/core/web/page_notifications.h):
// it takes each one the runtime raises from the page, so the runtime shows
// none of its own, and reports to the page what became of it. The balloon's
// click and close come back to the core; without an icon in the
// notification area the page hears its notification closed. Main thread only.
#pragma once

#include <windows.h>
// After the base header it relies on.
#include <WebView2.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "shell/core/web/page_notifications.h"
#include "shell/win32/balloon.h"
#include "shell/win32/event_subscription.h"
#include "shell/win32/web_view.h"

namespace shell::win32 {

class Notifications final : public NotificationSteps, public ViewFollower, public BalloonSink {
public:
    Notifications(const std::string& product_name, const NavigationFilter& filter, Balloon& balloon,
                  std::function<void()> bring_window_forward);
    ~Notifications();
    Notifications(const Notifications&) = delete;
    Notifications& operator=(const Notifications&) = delete;

    Status follow(ICoreWebView2Controller* controller, ICoreWebView2* view) override;

    void show(std::uint64_t id, const DesktopNotification& notification,
              std::optional<std::uint64_t> replacing) override;
    void close_on_desktop(std::uint64_t id) override;
    void bring_window_forward() override;
    void tell_page_clicked(std::uint64_t id) override;
    void tell_page_closed(std::uint64_t id) override;

    void balloon_clicked() override;
    void balloon_closed() override;

private:
    struct Page {
        ComPtr<ICoreWebView2Notification> notification;
        bool reported_shown = false;
    };

    HRESULT on_received(ICoreWebView2* view, ICoreWebView2NotificationReceivedEventArgs* args);
    HRESULT on_content_loading(ICoreWebView2ContentLoadingEventArgs* args);

    Balloon& balloon_;
    std::function<void()> bring_window_forward_;
    PageNotifications core_;
    std::map<std::uint64_t, Page> pages_;
    // The one the balloon shows.
    std::optional<std::uint64_t> in_balloon_;
    std::uint64_t next_id_ = 1;
    Lifeline<Notifications> lifeline_{this};
};

}  // namespace shell::win32
