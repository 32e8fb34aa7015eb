#include "shell/win32/load_recovery.h"

#include <winsock2.h>
// After the sockets header it relies on.
#include <ws2ipdef.h>
// After the address types it relies on.
#include <netioapi.h>
#include <shlwapi.h>

#include <optional>
#include <utility>

#include "shell/core/web/error_page.h"
#include "shell/win32/wide_string.h"
#include "shell/win32/window_messages.h"

namespace shell::win32 {

namespace {

// On the system's thread: only the window's handle, which outlives nothing, is touched.
void WINAPI network_changed_report(PVOID window, PMIB_IPINTERFACE_ROW, MIB_NOTIFICATION_TYPE type) {
    if (type == MibInitialNotification) return;
    PostMessageW(static_cast<HWND>(window), kNetworkChangedMessage, 0, 0);
}

// Every failed load gets the error page, in place of the blank one the
// runtime leaves, but for a cancelled navigation (the program's, the guard's
// or the user's) and one whose answer came with nothing more to say of it: a
// download, the server's own page or a page that stopped itself.
std::optional<LoadFailure> failure_of(COREWEBVIEW2_WEB_ERROR_STATUS status, bool answered) {
    switch (status) {
        case COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED:
            return std::nullopt;
        case COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN:
        case COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_ABORTED:
            if (answered) return std::nullopt;
            return LoadFailure::Other;
        case COREWEBVIEW2_WEB_ERROR_STATUS_DISCONNECTED:
            return LoadFailure::Offline;
        case COREWEBVIEW2_WEB_ERROR_STATUS_HOST_NAME_NOT_RESOLVED:
            return LoadFailure::HostNotFound;
        case COREWEBVIEW2_WEB_ERROR_STATUS_SERVER_UNREACHABLE:
        case COREWEBVIEW2_WEB_ERROR_STATUS_CANNOT_CONNECT:
        case COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_RESET:
            return LoadFailure::Unreachable;
        case COREWEBVIEW2_WEB_ERROR_STATUS_TIMEOUT:
            return LoadFailure::TimedOut;
        case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_COMMON_NAME_IS_INCORRECT:
        case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_EXPIRED:
        case COREWEBVIEW2_WEB_ERROR_STATUS_CLIENT_CERTIFICATE_CONTAINS_ERRORS:
        case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_REVOKED:
        case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_IS_INVALID:
            return LoadFailure::Insecure;
        default:
            // Later runtimes' statuses among them.
            return LoadFailure::Other;
    }
}

// Whether an HTTP answer came: the code stays 0 where the navigation failed
// before one did; a runtime without the property tells nothing of it.
bool answered(ICoreWebView2NavigationCompletedEventArgs* args) {
    ComPtr<ICoreWebView2NavigationCompletedEventArgs2> args2;
    if (FAILED(args->QueryInterface(IID_ICoreWebView2NavigationCompletedEventArgs2,
                                    reinterpret_cast<void**>(args2.GetAddressOf())))) {
        return true;
    }
    int code = 0;
    return SUCCEEDED(args2->get_HttpStatusCode(&code)) && code != 0;
}

}  // namespace

LoadRecovery::LoadRecovery(HWND window, WebView& view)
    : window_(window),
      view_(view),
      retry_timer_(window, [this] { recovery_->retry_timer_fired(); }) {}

LoadRecovery::~LoadRecovery() {
    if (network_report_ != nullptr) CancelMibChangeNotify2(network_report_);
}

void LoadRecovery::report_to(PageRecovery& recovery) {
    recovery_ = &recovery;
    // Without the report the page still comes back on its pauses and when shown.
    if (NotifyIpInterfaceChange(AF_UNSPEC, &network_changed_report, window_, FALSE,
                                &network_report_) != NO_ERROR) {
        network_report_ = nullptr;
    }
}

void LoadRecovery::network_changed() { recovery_->network_available(); }

Status LoadRecovery::follow(ICoreWebView2Controller*, ICoreWebView2* view) {
    // A new view: the old one's navigations end nowhere, and it serves nothing in place.
    navigations_.clear();
    in_place_address_.clear();
    in_place_document_.clear();
    VELINOR_TRY(subscribe(view, &ICoreWebView2::add_NavigationStarting,
                          IID_ICoreWebView2NavigationStartingEventHandler, lifeline_,
                          &LoadRecovery::on_navigation_starting));
    VELINOR_TRY(subscribe(view, &ICoreWebView2::add_NavigationCompleted,
                          IID_ICoreWebView2NavigationCompletedEventHandler, lifeline_,
                          &LoadRecovery::on_navigation_completed));
    return subscribe(view, &ICoreWebView2::add_WebResourceRequested,
                     IID_ICoreWebView2WebResourceRequestedEventHandler, lifeline_,
                     &LoadRecovery::on_request);
}

HRESULT LoadRecovery::on_navigation_starting(ICoreWebView2NavigationStartingEventArgs* args) {
    UINT64 id = 0;
    TaskMemString uri;
    if (FAILED(args->get_NavigationId(&id)) || FAILED(args->get_Uri(uri.out()))) return S_OK;
    // A redirect's hop starts again under the same id: the last is where it ends.
    navigations_[id] = uri.get() != nullptr ? uri.get() : L"";
    return S_OK;
}

HRESULT LoadRecovery::on_navigation_completed(ICoreWebView2NavigationCompletedEventArgs* args) {
    UINT64 id = 0;
    if (FAILED(args->get_NavigationId(&id))) return S_OK;
    const auto found = navigations_.find(id);
    if (found == navigations_.end()) return S_OK;
    const std::string address = to_utf8(found->second);
    navigations_.erase(found);
    BOOL success = FALSE;
    COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
    args->get_IsSuccess(&success);
    args->get_WebErrorStatus(&status);
    if (success != FALSE) {
        recovery_->committed(address);
    } else if (const auto failure = failure_of(status, answered(args))) {
        recovery_->load_failed(address, *failure);
    }
    return S_OK;
}

void LoadRecovery::load(const std::string& address) {
    if (ICoreWebView2* view = view_.core_web_view()) view->Navigate(to_wide(address).c_str());
}

void LoadRecovery::show_error_page(const std::string& address, const std::string& document) {
    ICoreWebView2* view = view_.core_web_view();
    if (view == nullptr) return;
    stop_serving_in_place();
    const std::wstring wide_address = to_wide(address);
    // Only the window's own document at that address, from this view.
    const HRESULT added = view->AddWebResourceRequestedFilter(
        wide_address.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT);
    if (FAILED(added)) return;
    in_place_address_ = wide_address;
    in_place_document_ = document;
    view->Navigate(wide_address.c_str());
}

void LoadRecovery::stop_serving_in_place() {
    if (in_place_address_.empty()) return;
    if (ICoreWebView2* view = view_.core_web_view()) {
        view->RemoveWebResourceRequestedFilter(in_place_address_.c_str(),
                                               COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT);
    }
    in_place_address_.clear();
    in_place_document_.clear();
}

HRESULT LoadRecovery::on_request(ICoreWebView2WebResourceRequestedEventArgs* args) {
    if (in_place_address_.empty()) return S_OK;
    ComPtr<ICoreWebView2WebResourceRequest> request;
    TaskMemString uri;
    if (FAILED(args->get_Request(request.GetAddressOf())) || FAILED(request->get_Uri(uri.out())) ||
        uri.get() == nullptr || in_place_address_ != uri.get()) {
        return S_OK;
    }
    ComPtr<IStream> body;
    body.Attach(SHCreateMemStream(reinterpret_cast<const BYTE*>(in_place_document_.data()),
                                  static_cast<UINT>(in_place_document_.size())));
    ComPtr<ICoreWebView2WebResourceResponse> response;
    if (SUCCEEDED(view_.environment()->CreateWebResourceResponse(
            body.Get(), 200, L"OK", L"Content-Type: text/html; charset=utf-8\r\n",
            response.GetAddressOf()))) {
        args->put_Response(response.Get());
    }
    // Once: loading the address again reaches the network.
    stop_serving_in_place();
    return S_OK;
}

void LoadRecovery::reload() {
    if (ICoreWebView2* view = view_.core_web_view()) view->Reload();
}

void LoadRecovery::arm_retry_timer(std::chrono::seconds wait) { retry_timer_.arm(wait); }

void LoadRecovery::cancel_retry_timer() { retry_timer_.cancel(); }

}  // namespace shell::win32
