#include "notification.h"

#include <utility>

#include "text.h"

namespace stand_in {

namespace {

// Each report fails with this until Handled is TRUE, and a click's or a
// close's until ReportShown ran too (ICoreWebView2Notification, ReportShown,
// ReportClicked, ReportClosed).
constexpr HRESULT kInvalidState = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);

HRESULT report(Notification& notification, const char* name, bool needs_shown,
               const char* page_event) {
    if (!notification.handled || (needs_shown && !notification.shown)) {
        log_line("notification " + utf8(notification.title) + " " + name + " refused");
        return kInvalidState;
    }
    log_line("notification " + utf8(notification.title) + " " + page_event);
    return S_OK;
}

}  // namespace

Notification::Notification(std::wstring its_title, std::wstring its_body, std::wstring its_tag)
    : ComObject(table()),
      title(std::move(its_title)),
      body(std::move(its_body)),
      tag(std::move(its_tag)) {}

Notification::~Notification() {
    if (close_handler != nullptr) close_handler->lpVtbl->Release(close_handler);
}

bool Notification::answers(REFIID iid) { return IsEqualIID(iid, IID_ICoreWebView2Notification); }

void Notification::close_requested() {
    log_line("notification " + utf8(title) + " close-requested");
    auto* handler = close_handler;
    if (handler == nullptr) return;
    handler->lpVtbl->AddRef(handler);
    handler->lpVtbl->Invoke(handler, as<ICoreWebView2Notification>(), nullptr);
    handler->lpVtbl->Release(handler);
}

const ICoreWebView2NotificationVtbl& Notification::table() {
    using Self = ICoreWebView2Notification;
    static const auto table = [] {
        auto t = base_table();
        t.get_Title = [](Self* me, LPWSTR* value) -> HRESULT {
            *value = task_string(self(me)->title);
            return S_OK;
        };
        t.get_Body = [](Self* me, LPWSTR* value) -> HRESULT {
            *value = task_string(self(me)->body);
            return S_OK;
        };
        t.get_Tag = [](Self* me, LPWSTR* value) -> HRESULT {
            *value = task_string(self(me)->tag);
            return S_OK;
        };
        t.add_CloseRequested = [](Self* me,
                                  ICoreWebView2NotificationCloseRequestedEventHandler* handler,
                                  EventRegistrationToken* token) -> HRESULT {
            if (handler == nullptr) return E_INVALIDARG;
            auto* notification = self(me);
            handler->lpVtbl->AddRef(handler);
            if (notification->close_handler != nullptr) {
                notification->close_handler->lpVtbl->Release(notification->close_handler);
            }
            notification->close_handler = handler;
            if (token != nullptr) token->value = 1;
            return S_OK;
        };
        t.ReportShown = [](Self* me) -> HRESULT {
            const HRESULT result = report(*self(me), "ReportShown", false, "show");
            if (SUCCEEDED(result)) self(me)->shown = true;
            return result;
        };
        t.ReportClicked = [](Self* me) -> HRESULT {
            return report(*self(me), "ReportClicked", true, "click");
        };
        t.ReportClosed = [](Self* me) -> HRESULT {
            return report(*self(me), "ReportClosed", true, "close");
        };
        return t;
    }();
    return table;
}

NotificationReceivedArgs::NotificationReceivedArgs(std::wstring sender, Notification* shown)
    : ComObject(table()), origin(std::move(sender)), notification(shown) {
    notification->add_ref();
}

NotificationReceivedArgs::~NotificationReceivedArgs() { notification->release(); }

bool NotificationReceivedArgs::answers(REFIID iid) {
    return IsEqualIID(iid, IID_ICoreWebView2NotificationReceivedEventArgs);
}

const ICoreWebView2NotificationReceivedEventArgsVtbl& NotificationReceivedArgs::table() {
    using Self = ICoreWebView2NotificationReceivedEventArgs;
    static const auto table = [] {
        auto t = base_table();
        t.get_SenderOrigin = [](Self* me, LPWSTR* value) -> HRESULT {
            *value = task_string(self(me)->origin);
            return S_OK;
        };
        t.get_Notification = [](Self* me, ICoreWebView2Notification** value) -> HRESULT {
            self(me)->notification->add_ref();
            *value = self(me)->notification->as<ICoreWebView2Notification>();
            return S_OK;
        };
        t.put_Handled = [](Self* me, BOOL value) -> HRESULT {
            auto* args = self(me);
            args->handled = args->handled || value != FALSE;
            args->notification->handled = args->handled;
            return S_OK;
        };
        t.get_Handled = [](Self* me, BOOL* value) -> HRESULT {
            *value = self(me)->handled ? TRUE : FALSE;
            return S_OK;
        };
        return t;
    }();
    return table;
}

}  // namespace stand_in
