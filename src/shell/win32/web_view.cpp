#include "shell/win32/web_view.h"

#include <shlwapi.h>

#include <optional>
#include <string>
#include <utility>

#include "shell/win32/system_error.h"
#include "shell/win32/wide_string.h"

namespace shell::win32 {

namespace {

// Only what the network did to the page: a cancelled navigation, one that
// became a download or an answer the server gave shows as it is.
std::optional<LoadFailure> failure_of(COREWEBVIEW2_WEB_ERROR_STATUS status) {
    switch (status) {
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
        case COREWEBVIEW2_WEB_ERROR_STATUS_ERROR_HTTP_INVALID_SERVER_RESPONSE:
        case COREWEBVIEW2_WEB_ERROR_STATUS_REDIRECT_FAILED:
        case COREWEBVIEW2_WEB_ERROR_STATUS_UNEXPECTED_ERROR:
            return LoadFailure::Other;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::unique_ptr<WebView> WebView::start(HWND window, const WindowSettings& settings,
                                        WebContext& context, std::wstring page, Events events,
                                        Made made) {
    std::unique_ptr<WebView> view(new WebView(window, settings, context, std::move(page),
                                              std::move(events), std::move(made)));
    view->try_to_make();
    return view;
}

Result<std::unique_ptr<WebView>> WebView::create(HWND window, const WindowSettings& settings,
                                                 WebContext& context, Events events) {
    std::optional<Status> outcome;
    auto view = start(window, settings, context, to_wide(settings.url.to_string()),
                      std::move(events), [&outcome](Status made) { outcome = std::move(made); });
    // The runtime answers through this thread's messages.
    MSG message;
    while (!outcome) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // The end of the loop was asked for meanwhile: it stays asked for.
            PostQuitMessage(static_cast<int>(message.wParam));
            return fail("the program ended while the web view was being created");
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    VELINOR_TRY(*outcome);
    return view;
}

WebView::WebView(HWND window, const WindowSettings& settings, WebContext& context,
                 std::wstring page, Events events, Made made)
    : window_(window),
      settings_(settings),
      context_(context),
      page_(std::move(page)),
      events_(std::move(events)),
      made_(std::move(made)) {}

WebView::~WebView() {
    // Running downloads end with the view, while it can still cancel them.
    downloads_.reset();
    if (controller_) controller_->Close();
}

void WebView::try_to_make() {
    ++tries_;
    auto self = lifeline_.watch();
    auto on_environment = make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
        [self](HRESULT result, ICoreWebView2Environment* environment) -> HRESULT {
            if (*self != nullptr) (*self)->environment_made(result, environment);
            return S_OK;
        });
    const HRESULT started =
        context_.loader().create_environment(context_.user_data_folder(), on_environment.Get());
    if (FAILED(started)) {
        try_failed(hresult_error("cannot create the web view environment", started));
    }
}

void WebView::environment_made(HRESULT result, ICoreWebView2Environment* environment) {
    if (FAILED(result) || environment == nullptr) {
        return try_failed(hresult_error("cannot create the web view environment", result));
    }
    environment_ = environment;
    auto self = lifeline_.watch();
    auto on_controller = make_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
        [self](HRESULT made, ICoreWebView2Controller* controller) -> HRESULT {
            if (*self != nullptr) (*self)->controller_made(made, controller);
            return S_OK;
        });
    const HRESULT started = environment->CreateCoreWebView2Controller(window_, on_controller.Get());
    if (FAILED(started)) try_failed(hresult_error("cannot create the web view", started));
}

void WebView::controller_made(HRESULT result, ICoreWebView2Controller* controller) {
    if (FAILED(result) || controller == nullptr) {
        return try_failed(hresult_error("cannot create the web view", result));
    }
    // Made once the bridge script is in place for the first page.
    if (Status attached = attach(controller); !attached) finish(std::move(attached));
}

void WebView::bridge_ready(Status added) {
    if (!added) return finish(std::move(added));
    const HRESULT loading = view_->Navigate(page_.c_str());
    if (FAILED(loading))
        return finish(fail(hresult_error("cannot load the start address", loading)));
    finish(ok());
}

void WebView::try_failed(Error error) {
    // An environment may be left unusable by what failed, a runtime update for one.
    environment_.Reset();
    if (tries_ < kCreationTries) return try_to_make();
    finish(fail(std::move(error)));
}

void WebView::finish(Status made) {
    // Whoever waits may go once told.
    if (auto tell = std::exchange(made_, nullptr)) tell(std::move(made));
}

Status WebView::attach(ICoreWebView2Controller* controller) {
    controller_ = controller;
    const HRESULT reached = controller_->get_CoreWebView2(view_.GetAddressOf());
    if (FAILED(reached)) return fail(hresult_error("cannot reach the web view", reached));
    apply_settings();
    VELINOR_TRY(wire());
    // A view made for a hidden window stays hidden with it.
    set_visible(IsWindowVisible(window_) && !IsIconic(window_));
    return ok();
}

void WebView::apply_settings() {
    ComPtr<ICoreWebView2Settings> settings;
    if (SUCCEEDED(view_->get_Settings(settings.GetAddressOf()))) {
        // Without developer tools the context menu has no inspection items either.
        settings->put_AreDevToolsEnabled(FALSE);
        settings->put_AreHostObjectsAllowed(FALSE);
        settings->put_IsWebMessageEnabled(TRUE);
        // A failed page gets the program's own error page, in Slovak, that loads it again.
        settings->put_IsBuiltInErrorPageEnabled(FALSE);
    }
    // Files dropped on the window are the window's own events, never the page's.
    if (auto controller4 =
            query<ICoreWebView2Controller4>(controller_, IID_ICoreWebView2Controller4)) {
        controller4->put_AllowExternalDrop(FALSE);
    }
}

Status WebView::wire() {
    VELINOR_TRY(subscribe(controller_.Get(), &ICoreWebView2Controller::add_AcceleratorKeyPressed,
                          IID_ICoreWebView2AcceleratorKeyPressedEventHandler, lifeline_,
                          &WebView::on_key));
    VELINOR_TRY(subscribe(view_.Get(), &ICoreWebView2::add_ProcessFailed,
                          IID_ICoreWebView2ProcessFailedEventHandler, lifeline_,
                          &WebView::on_process_failed));
    VELINOR_TRY(subscribe(view_.Get(), &ICoreWebView2::add_SourceChanged,
                          IID_ICoreWebView2SourceChangedEventHandler, lifeline_,
                          &WebView::on_source_changed));
    VELINOR_TRY(subscribe(view_.Get(), &ICoreWebView2::add_NavigationStarting,
                          IID_ICoreWebView2NavigationStartingEventHandler, lifeline_,
                          &WebView::on_navigation_starting));
    VELINOR_TRY(subscribe(view_.Get(), &ICoreWebView2::add_NavigationCompleted,
                          IID_ICoreWebView2NavigationCompletedEventHandler, lifeline_,
                          &WebView::on_navigation_completed));
    VELINOR_TRY(subscribe(view_.Get(), &ICoreWebView2::add_WebResourceRequested,
                          IID_ICoreWebView2WebResourceRequestedEventHandler, lifeline_,
                          &WebView::on_request));
    VELINOR_TRY_ASSIGN(navigation_guard_,
                       NavigationGuard::create(view_.Get(), settings_.navigation_filter));
    VELINOR_TRY_ASSIGN(local_origin_, LocalOriginScheme::serve(view_.Get(), environment_,
                                                               context_.embedded_files()));
    VELINOR_TRY_ASSIGN(bridge_channel_,
                       context_.bridge().open(view_.Get(), settings_.label,
                                              [self = lifeline_.watch()](Status added) {
                                                  if (*self != nullptr) {
                                                      (*self)->bridge_ready(std::move(added));
                                                  }
                                              }));
    // Downloads arrived with a later interface; a runtime without it keeps its own handling.
    if (auto view4 = query<ICoreWebView2_4>(view_, IID_ICoreWebView2_4)) {
        VELINOR_TRY_ASSIGN(downloads_, Downloads::follow(view4.Get(), context_.downloads_folder()));
    }
    return ok();
}

HRESULT WebView::on_key(ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
    COREWEBVIEW2_KEY_EVENT_KIND kind{};
    UINT key = 0;
    if (FAILED(args->get_KeyEventKind(&kind)) || FAILED(args->get_VirtualKey(&key))) return S_OK;
    if (kind != COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN &&
        kind != COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN) {
        return S_OK;
    }
    if (events_.window_key(key)) args->put_Handled(TRUE);
    return S_OK;
}

HRESULT WebView::on_process_failed(ICoreWebView2ProcessFailedEventArgs* args) {
    COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
    if (FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
    if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE) await_answer();
    events_.process_failed(kind);
    return S_OK;
}

// A script runs in the page only once its process answers again: the
// script's completion says when. The runtime reports no such thing itself.
void WebView::await_answer() {
    if (awaiting_answer_) return;
    auto self = lifeline_.watch();
    auto done = make_handler<ICoreWebView2ExecuteScriptCompletedHandler>(
        IID_ICoreWebView2ExecuteScriptCompletedHandler, [self](HRESULT result, LPCWSTR) -> HRESULT {
            if (*self == nullptr) return S_OK;
            (*self)->awaiting_answer_ = false;
            if (SUCCEEDED(result)) (*self)->events_.page_answers();
            return S_OK;
        });
    awaiting_answer_ = SUCCEEDED(view_->ExecuteScript(L"0", done.Get()));
}

HRESULT WebView::on_source_changed(ICoreWebView2* view, ICoreWebView2SourceChangedEventArgs*) {
    TaskMemString source;
    if (SUCCEEDED(view->get_Source(source.out())) && source.get() != nullptr) page_ = source.get();
    return S_OK;
}

HRESULT WebView::on_navigation_starting(ICoreWebView2NavigationStartingEventArgs* args) {
    UINT64 id = 0;
    TaskMemString uri;
    if (FAILED(args->get_NavigationId(&id)) || FAILED(args->get_Uri(uri.out()))) return S_OK;
    // A redirect's hop starts again under the same id: the last is where it ends.
    navigations_[id] = uri.get() != nullptr ? uri.get() : L"";
    return S_OK;
}

HRESULT WebView::on_navigation_completed(ICoreWebView2NavigationCompletedEventArgs* args) {
    UINT64 id = 0;
    if (FAILED(args->get_NavigationId(&id))) return S_OK;
    const auto found = navigations_.find(id);
    if (found == navigations_.end()) return S_OK;
    const std::wstring address = std::move(found->second);
    navigations_.erase(found);
    BOOL success = FALSE;
    COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
    args->get_IsSuccess(&success);
    args->get_WebErrorStatus(&status);
    if (success != FALSE) {
        events_.navigation_completed(address, std::nullopt);
    } else if (const auto failure = failure_of(status)) {
        events_.navigation_completed(address, failure);
    }
    return S_OK;
}

void WebView::show_in_place(const std::wstring& address, std::string document) {
    if (!view_) return;
    stop_serving_in_place();
    // Only the window's own document at that address, from this view.
    const HRESULT added = view_->AddWebResourceRequestedFilter(
        address.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT);
    if (FAILED(added)) return;
    in_place_address_ = address;
    in_place_document_ = std::move(document);
    view_->Navigate(address.c_str());
}

void WebView::stop_serving_in_place() {
    if (in_place_address_.empty()) return;
    view_->RemoveWebResourceRequestedFilter(in_place_address_.c_str(),
                                            COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT);
    in_place_address_.clear();
    in_place_document_.clear();
}

HRESULT WebView::on_request(ICoreWebView2WebResourceRequestedEventArgs* args) {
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
    if (SUCCEEDED(environment_->CreateWebResourceResponse(
            body.Get(), 200, L"OK", L"Content-Type: text/html; charset=utf-8\r\n",
            response.GetAddressOf()))) {
        args->put_Response(response.Get());
    }
    // Once: loading the address again reaches the network.
    stop_serving_in_place();
    return S_OK;
}

void WebView::load(const std::wstring& address) {
    if (view_) view_->Navigate(address.c_str());
}

void WebView::fit(const RECT& area) {
    if (controller_) controller_->put_Bounds(area);
}

void WebView::set_visible(bool visible) {
    // A hidden or minimised window's page need not be drawn.
    if (controller_) controller_->put_IsVisible(visible ? TRUE : FALSE);
    // Scripts and connections keep running at the low level, so the bridge still answers while
    // hidden; older runtimes lack the setting and keep their memory.
    if (auto view19 = query<ICoreWebView2_19>(view_, IID_ICoreWebView2_19)) {
        view19->put_MemoryUsageTargetLevel(visible ? COREWEBVIEW2_MEMORY_USAGE_TARGET_LEVEL_NORMAL
                                                   : COREWEBVIEW2_MEMORY_USAGE_TARGET_LEVEL_LOW);
    }
}

void WebView::take_focus() {
    if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

void WebView::window_moved() {
    if (controller_) controller_->NotifyParentWindowPositionChanged();
}

void WebView::reload() {
    if (view_) view_->Reload();
}

bool WebView::run(WindowCommand command) {
    if (!view_) return false;
    double zoom = 1.0;
    switch (command) {
        case WindowCommand::Reload:
            view_->Reload();
            return true;
        case WindowCommand::Print:
            view_->ExecuteScript(L"window.print()", nullptr);
            return true;
        case WindowCommand::ZoomIn:
        case WindowCommand::ZoomOut:
            controller_->get_ZoomFactor(&zoom);
            controller_->put_ZoomFactor(zoom_step(zoom, command == WindowCommand::ZoomIn ? 1 : -1));
            return true;
        case WindowCommand::ResetZoom:
            controller_->put_ZoomFactor(1.0);
            return true;
        case WindowCommand::Back:
            view_->GoBack();
            return true;
        case WindowCommand::Forward:
            view_->GoForward();
            return true;
        default:
            // Find is the runtime's own bar; closing and quitting are the window's.
            return false;
    }
}

}  // namespace shell::win32
