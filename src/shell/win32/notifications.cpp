#include "shell/win32/notifications.h"

#include <utility>

#include "shell/win32/win32_ptr.h"

namespace shell::win32 {

Notifications::Notifications(const std::string& product_name, const NavigationFilter& filter,
                             Balloon& balloon, std::function<void()> bring_window_forward)
    : balloon_(balloon),
      bring_window_forward_(std::move(bring_window_forward)),
      core_(product_name, filter, *this) {}

// The view goes with the window: its page hears nothing more.
Notifications::~Notifications() { balloon_.hide(*this); }

Status Notifications::follow(ICoreWebView2Controller*, ICoreWebView2* view) {
    // The old view's page went with it.
    core_.page_left();
    VELINOR_TRY(subscribe(view, &ICoreWebView2::add_ContentLoading,
                          IID_ICoreWebView2ContentLoadingEventHandler, lifeline_,
                          &Notifications::on_content_loading));
    // A runtime without it shows the page's notifications itself.
    const auto notifying =
        query<ICoreWebView2_24>(ComPtr<ICoreWebView2>(view), IID_ICoreWebView2_24);
    if (!notifying) return ok();
    return subscribe(notifying.Get(), &ICoreWebView2_24::add_NotificationReceived,
                     IID_ICoreWebView2NotificationReceivedEventHandler, lifeline_,
                     &Notifications::on_received);
}

// Handled at once, within the event, so no deferral: the runtime then shows
// nothing of its own, and the reports below may follow (ICoreWebView2-
// NotificationReceivedEventArgs, put_Handled: they fail until it is set).
HRESULT Notifications::on_received(ICoreWebView2* view,
                                   ICoreWebView2NotificationReceivedEventArgs* args) {
    ComPtr<ICoreWebView2Notification> notification;
    if (FAILED(args->put_Handled(TRUE)) ||
        FAILED(args->get_Notification(notification.GetAddressOf())) || !notification) {
        return S_OK;
    }
    TaskMemString title;
    TaskMemString body;
    TaskMemString tag;
    TaskMemString page;
    notification->get_Title(title.out());
    notification->get_Body(body.out());
    notification->get_Tag(tag.out());
    view->get_Source(page.out());
    const std::uint64_t id = next_id_++;
    const Status followed =
        subscribe(notification.Get(), &ICoreWebView2Notification::add_CloseRequested,
                  IID_ICoreWebView2NotificationCloseRequestedEventHandler, lifeline_,
                  [id](Notifications& self, ICoreWebView2Notification*, IUnknown*) -> HRESULT {
                      self.core_.closed_by_page(id);
                      return S_OK;
                  });
    // One the page could not close would stay on the desktop after it.
    if (!followed) return S_OK;
    pages_[id] = Page{notification};
    core_.shown_by_page({id, title.utf8(), body.utf8(), tag.utf8()}, page.utf8());
    return S_OK;
}

HRESULT Notifications::on_content_loading(ICoreWebView2ContentLoadingEventArgs*) {
    core_.page_left();
    return S_OK;
}

void Notifications::show(std::uint64_t id, const DesktopNotification& notification,
                         std::optional<std::uint64_t> replacing) {
    if (replacing) {
        pages_.erase(*replacing);
        if (in_balloon_ == replacing) in_balloon_.reset();
    }
    // The product's name is the icon's own: the balloon shows under it.
    if (!balloon_.show(notification.title, notification.body, *this)) {
        return core_.refused_by_desktop(id);
    }
    const auto before = std::exchange(in_balloon_, id);
    if (const auto found = pages_.find(id); found != pages_.end()) {
        found->second.notification->ReportShown();
        found->second.reported_shown = true;
    }
    // The balloon shows one at a time: the one before is gone from the desktop.
    if (before) core_.closed_on_desktop(*before);
}

void Notifications::close_on_desktop(std::uint64_t id) {
    pages_.erase(id);
    if (in_balloon_ != id) return;
    in_balloon_.reset();
    balloon_.hide(*this);
}

void Notifications::bring_window_forward() { bring_window_forward_(); }

void Notifications::tell_page_clicked(std::uint64_t id) {
    if (const auto found = pages_.find(id); found != pages_.end()) {
        found->second.notification->ReportClicked();
    }
}

// ReportClosed fails for one never reported shown (ICoreWebView2Notification,
// ReportClosed): one the desktop refused is reported shown first, so that
// the page hears it closed rather than nothing at all.
void Notifications::tell_page_closed(std::uint64_t id) {
    const auto found = pages_.find(id);
    if (found == pages_.end()) return;
    const Page page = std::move(found->second);
    pages_.erase(found);
    if (!page.reported_shown) page.notification->ReportShown();
    page.notification->ReportClosed();
}

// A clicked balloon goes, as one the desktop closed.
void Notifications::balloon_clicked() {
    const auto id = std::exchange(in_balloon_, std::nullopt);
    if (!id) return;
    core_.clicked_on_desktop(*id);
    core_.closed_on_desktop(*id);
}

void Notifications::balloon_closed() {
    if (const auto id = std::exchange(in_balloon_, std::nullopt)) core_.closed_on_desktop(*id);
}

}  // namespace shell::win32
