#include "shell/win32/web_view.h"

#include <optional>
#include <utility>

#include "shell/win32/system_error.h"
#include "shell/win32/wide_string.h"

namespace shell::win32 {

Result<std::unique_ptr<WebView>> WebView::create(HWND window, const WindowSettings& settings,
                                                 WebContext& context, WindowKey window_key) {
    std::unique_ptr<WebView> view(new WebView(window, settings, context, std::move(window_key)));
    VELINOR_TRY(view->start());
    return view;
}

WebView::WebView(HWND window, const WindowSettings& settings, WebContext& context,
                 WindowKey window_key)
    : window_(window), settings_(settings), context_(context), window_key_(std::move(window_key)) {}

WebView::~WebView() {
    // Running downloads end with the view, while it can still cancel them.
    downloads_.reset();
    if (controller_) controller_->Close();
}

Status WebView::start() {
    std::optional<Status> outcome;
    auto self = lifeline_.watch();
    auto on_controller = make_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
        [self, &outcome](HRESULT result, ICoreWebView2Controller* controller) -> HRESULT {
            if (*self == nullptr) return S_OK;
            outcome = FAILED(result) || controller == nullptr
                          ? fail(hresult_error("cannot create the web view", result))
                          : (*self)->attach(controller);
            return S_OK;
        });
    auto on_environment = make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
        [self, &outcome, on_controller](HRESULT result,
                                        ICoreWebView2Environment* environment) -> HRESULT {
            if (*self == nullptr) return S_OK;
            if (FAILED(result) || environment == nullptr) {
                outcome = fail(hresult_error("cannot create the web view environment", result));
                return S_OK;
            }
            (*self)->environment_ = environment;
            const HRESULT started =
                environment->CreateCoreWebView2Controller((*self)->window_, on_controller.Get());
            if (FAILED(started))
                outcome = fail(hresult_error("cannot create the web view", started));
            return S_OK;
        });
    const HRESULT started =
        context_.loader().create_environment(context_.user_data_folder(), on_environment.Get());
    if (FAILED(started))
        return fail(hresult_error("cannot create the web view environment", started));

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
    return *outcome;
}

Status WebView::attach(ICoreWebView2Controller* controller) {
    controller_ = controller;
    const HRESULT reached = controller_->get_CoreWebView2(view_.GetAddressOf());
    if (FAILED(reached)) return fail(hresult_error("cannot reach the web view", reached));
    apply_settings();
    VELINOR_TRY(wire());
    fit();
    const HRESULT loading = view_->Navigate(to_wide(settings_.url.to_string()).c_str());
    if (FAILED(loading)) return fail(hresult_error("cannot load the start address", loading));
    return ok();
}

void WebView::apply_settings() {
    ComPtr<ICoreWebView2Settings> settings;
    if (SUCCEEDED(view_->get_Settings(settings.GetAddressOf()))) {
        // Without developer tools the context menu has no inspection items either.
        settings->put_AreDevToolsEnabled(FALSE);
        settings->put_AreHostObjectsAllowed(FALSE);
        settings->put_IsWebMessageEnabled(TRUE);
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
    VELINOR_TRY_ASSIGN(navigation_guard_,
                       NavigationGuard::create(view_.Get(), settings_.navigation_filter));
    VELINOR_TRY_ASSIGN(local_origin_, LocalOriginScheme::serve(view_.Get(), environment_,
                                                               context_.embedded_files()));
    VELINOR_TRY_ASSIGN(bridge_channel_, context_.bridge().open(view_.Get(), settings_.label));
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
    if (window_key_(key)) args->put_Handled(TRUE);
    return S_OK;
}

void WebView::fit() {
    if (!controller_) return;
    RECT client{};
    GetClientRect(window_, &client);
    controller_->put_Bounds(client);
}

void WebView::set_visible(bool visible) {
    // A hidden or minimised window's page need not be drawn.
    if (controller_) controller_->put_IsVisible(visible ? TRUE : FALSE);
}

void WebView::take_focus() {
    if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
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
