#include "shell/win32/web_view.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <filesystem>
#include <optional>
#include <utility>

#include "shell/core/acl/bridge_call.h"
#include "shell/core/assets/local_origin.h"
#include "shell/core/download/download_rules.h"
#include "shell/core/download/file_name.h"
#include "shell/core/web/local_origin_address.h"
#include "shell/core/web/navigation_policy.h"
#include "shell/core/web/requesting_origin.h"
#include "shell/win32/wide_string.h"

namespace shell::win32 {

namespace {

// A string the runtime allocated, freed with the task allocator.
class RuntimeString {
public:
    RuntimeString() = default;
    ~RuntimeString() { CoTaskMemFree(text_); }
    RuntimeString(const RuntimeString&) = delete;
    RuntimeString& operator=(const RuntimeString&) = delete;
    LPWSTR* out() { return &text_; }
    std::string utf8() const { return text_ != nullptr ? to_utf8(text_) : std::string(); }

private:
    LPWSTR text_ = nullptr;
};

std::string hresult_text(HRESULT result) {
    return system_error_text(static_cast<unsigned long>(result));
}

void open_externally(const std::string& address) {
    ShellExecuteW(nullptr, L"open", to_wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

std::wstring header_lines(const AssetResponse& response) {
    std::string lines;
    for (const auto& [name, value] : response.headers) lines += name + ": " + value + "\r\n";
    return to_wide(lines);
}

// The first name in the folder that no file has yet.
std::filesystem::path free_path(const std::filesystem::path& folder, const std::string& name) {
    for (unsigned number = 0;; ++number) {
        auto candidate =
            folder / std::filesystem::path(to_wide(download::numbered_name(name, number)));
        std::error_code error;
        if (!std::filesystem::exists(candidate, error)) return candidate;
    }
}

}  // namespace

Result<std::unique_ptr<WebView>> WebView::create(HWND window, const WindowSettings& settings,
                                                 WebEngine& engine, WindowKey window_key) {
    std::unique_ptr<WebView> view(new WebView(window, settings, engine, std::move(window_key)));
    VELINOR_TRY(view->start());
    return view;
}

WebView::WebView(HWND window, const WindowSettings& settings, WebEngine& engine,
                 WindowKey window_key)
    : window_(window),
      settings_(settings),
      engine_(engine),
      window_key_(std::move(window_key)),
      self_(std::make_shared<WebView*>(this)) {}

WebView::~WebView() {
    *self_ = nullptr;
    if (controller_) controller_->Close();
}

Status WebView::start() {
    std::optional<Status> outcome;
    auto self = self_;
    auto on_controller = make_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
        [self, &outcome](HRESULT result, ICoreWebView2Controller* controller) -> HRESULT {
            if (*self == nullptr) return S_OK;
            outcome = FAILED(result) || controller == nullptr
                          ? fail("cannot create the web view: " + hresult_text(result))
                          : (*self)->attach(controller);
            return S_OK;
        });
    auto on_environment = make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
        [self, &outcome, on_controller](HRESULT result,
                                        ICoreWebView2Environment* environment) -> HRESULT {
            if (*self == nullptr) return S_OK;
            if (FAILED(result) || environment == nullptr) {
                outcome = fail("cannot create the web view environment: " + hresult_text(result));
                return S_OK;
            }
            (*self)->environment_ = environment;
            const HRESULT started =
                environment->CreateCoreWebView2Controller((*self)->window_, on_controller.Get());
            if (FAILED(started)) {
                outcome = fail("cannot create the web view: " + hresult_text(started));
            }
            return S_OK;
        });
    const HRESULT started =
        engine_.loader().create_environment(engine_.user_data_folder(), on_environment.Get());
    if (FAILED(started))
        return fail("cannot create the web view environment: " + hresult_text(started));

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
    HRESULT result = controller_->get_CoreWebView2(view_.GetAddressOf());
    if (FAILED(result)) return fail("cannot reach the web view: " + hresult_text(result));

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
    VELINOR_TRY(listen());
    result = view_->AddScriptToExecuteOnDocumentCreated(to_wide(engine_.bridge_script()).c_str(),
                                                        nullptr);
    if (FAILED(result)) return fail("cannot add the bridge script: " + hresult_text(result));
    result = view_->AddWebResourceRequestedFilter(
        (std::wstring(to_wide(kLocalHostOrigin)) + L"/*").c_str(),
        COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    if (FAILED(result)) return fail("cannot serve the local origin: " + hresult_text(result));
    fit();
    result = view_->Navigate(to_wide(settings_.url.to_string()).c_str());
    if (FAILED(result)) return fail("cannot load the start address: " + hresult_text(result));
    return ok();
}

Status WebView::listen() {
    auto self = self_;
    EventRegistrationToken token{};
    const auto navigation = [self](bool main_frame) {
        return make_handler<ICoreWebView2NavigationStartingEventHandler>(
            IID_ICoreWebView2NavigationStartingEventHandler,
            [self, main_frame](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                return *self != nullptr ? (*self)->on_navigation(args, main_frame) : S_OK;
            });
    };
    bool listening =
        SUCCEEDED(view_->add_NavigationStarting(navigation(true).Get(), &token)) &&
        SUCCEEDED(view_->add_FrameNavigationStarting(navigation(false).Get(), &token)) &&
        SUCCEEDED(view_->add_NewWindowRequested(
            make_handler<ICoreWebView2NewWindowRequestedEventHandler>(
                IID_ICoreWebView2NewWindowRequestedEventHandler,
                [self](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                    return *self != nullptr ? (*self)->on_new_window(args) : S_OK;
                })
                .Get(),
            &token)) &&
        SUCCEEDED(view_->add_WebResourceRequested(
            make_handler<ICoreWebView2WebResourceRequestedEventHandler>(
                IID_ICoreWebView2WebResourceRequestedEventHandler,
                [self](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
                    return *self != nullptr ? (*self)->on_resource(args) : S_OK;
                })
                .Get(),
            &token)) &&
        SUCCEEDED(view_->add_WebMessageReceived(
            make_handler<ICoreWebView2WebMessageReceivedEventHandler>(
                IID_ICoreWebView2WebMessageReceivedEventHandler,
                [self](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                    return *self != nullptr ? (*self)->on_message(args) : S_OK;
                })
                .Get(),
            &token)) &&
        SUCCEEDED(controller_->add_AcceleratorKeyPressed(
            make_handler<ICoreWebView2AcceleratorKeyPressedEventHandler>(
                IID_ICoreWebView2AcceleratorKeyPressedEventHandler,
                [self](ICoreWebView2Controller*,
                       ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
                    return *self != nullptr ? (*self)->on_key(args) : S_OK;
                })
                .Get(),
            &token));
    if (!listening) return fail("cannot follow the web view's events");
    // Downloads arrived with a later interface; a runtime without it keeps its own handling.
    if (auto view4 = query<ICoreWebView2_4>(view_, IID_ICoreWebView2_4)) {
        view4->add_DownloadStarting(
            make_handler<ICoreWebView2DownloadStartingEventHandler>(
                IID_ICoreWebView2DownloadStartingEventHandler,
                [self](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
                    return *self != nullptr ? (*self)->on_download(args) : S_OK;
                })
                .Get(),
            &token);
    }
    return ok();
}

// The runtime names the frame: the window's own navigations are judged whole
// here, on their address, where a frame's go ahead as the policy says.
HRESULT WebView::on_navigation(ICoreWebView2NavigationStartingEventArgs* args, bool main_frame) {
    RuntimeString uri;
    BOOL user = FALSE;
    if (FAILED(args->get_Uri(uri.out()))) return args->put_Cancel(TRUE);
    args->get_IsUserInitiated(&user);
    const std::string address = uri.utf8();
    // The runtime does not tell a followed link from a script's navigation with a gesture.
    const Navigation navigation{address, user != FALSE, user != FALSE, false};
    bool go = false;
    switch (judge_navigation(navigation, settings_.navigation_filter)) {
        case NavigationVerdict::Load:
        case NavigationVerdict::LoadInWindow:
            go = !main_frame ||
                 judge_main_frame_response(MainFrameResponse{address},
                                           settings_.navigation_filter) != ResponseVerdict::Refuse;
            break;
        case NavigationVerdict::OpenExternally:
            open_externally(address);
            break;
        case NavigationVerdict::Refuse:
            break;
    }
    return go ? S_OK : args->put_Cancel(TRUE);
}

// No second web view: an allowed address replaces the window's page.
HRESULT WebView::on_new_window(ICoreWebView2NewWindowRequestedEventArgs* args) {
    args->put_Handled(TRUE);
    RuntimeString uri;
    BOOL user = FALSE;
    if (FAILED(args->get_Uri(uri.out()))) return S_OK;
    args->get_IsUserInitiated(&user);
    const std::string address = uri.utf8();
    const Navigation navigation{address, user != FALSE, user != FALSE, true};
    switch (judge_navigation(navigation, settings_.navigation_filter)) {
        case NavigationVerdict::LoadInWindow:
        case NavigationVerdict::Load:
            view_->Navigate(to_wide(address).c_str());
            break;
        case NavigationVerdict::OpenExternally:
            open_externally(address);
            break;
        case NavigationVerdict::Refuse:
            break;
    }
    return S_OK;
}

HRESULT WebView::on_resource(ICoreWebView2WebResourceRequestedEventArgs* args) {
    ComPtr<ICoreWebView2WebResourceRequest> request;
    RuntimeString uri;
    if (FAILED(args->get_Request(request.GetAddressOf())) || FAILED(request->get_Uri(uri.out()))) {
        return S_OK;
    }
    RuntimeString page;
    view_->get_Source(page.out());
    const AssetResponse answer =
        serve_local_origin(engine_.embedded_files(), uri.utf8(), requesting_origin(page.utf8()));
    ComPtr<IStream> body;
    body.Attach(SHCreateMemStream(answer.body.data(), static_cast<UINT>(answer.body.size())));
    ComPtr<ICoreWebView2WebResourceResponse> response;
    const wchar_t* reason = answer.status == 200 ? L"OK" : L"Not Found";
    if (SUCCEEDED(environment_->CreateWebResourceResponse(body.Get(), answer.status, reason,
                                                          header_lines(answer).c_str(),
                                                          response.GetAddressOf()))) {
        args->put_Response(response.Get());
    }
    return S_OK;
}

// "<id> <message>" in, "<id> <reply>" out, "<id>" alone for a dropped call.
HRESULT WebView::on_message(ICoreWebView2WebMessageReceivedEventArgs* args) {
    RuntimeString text;
    // Anything but a string is not a call.
    if (FAILED(args->TryGetWebMessageAsString(text.out()))) return S_OK;
    const std::string whole = text.utf8();
    const auto cut = whole.find(' ');
    if (cut == std::string::npos || cut == 0) return S_OK;
    const std::string id = whole.substr(0, cut);
    const std::string_view message = std::string_view(whole).substr(cut + 1);
    std::string reply = id;
    if (message.size() <= kMaxCallMessageBytes) {
        // The sender's address as the runtime knows it, never as the page says.
        RuntimeString source;
        args->get_Source(source.out());
        const std::string page = source.utf8();
        const CallSource call_source{settings_.label, settings_.label, page};
        if (const auto answer = engine_.gate().answer(message, call_source)) reply += " " + *answer;
    }
    view_->PostWebMessageAsString(to_wide(reply).c_str());
    return S_OK;
}

HRESULT WebView::on_download(ICoreWebView2DownloadStartingEventArgs* args) {
    ComPtr<ICoreWebView2DownloadOperation> operation;
    RuntimeString uri;
    if (FAILED(args->get_DownloadOperation(operation.GetAddressOf())) ||
        FAILED(operation->get_Uri(uri.out())) || !download::accepts_download(uri.utf8())) {
        return args->put_Cancel(TRUE);
    }
    RuntimeString suggested;
    args->get_ResultFilePath(suggested.out());
    const std::string name = download::clean_file_name(
        to_utf8(std::filesystem::path(to_wide(suggested.utf8())).filename().wstring()));
    std::error_code error;
    std::filesystem::create_directories(engine_.downloads_folder(), error);
    const auto path = free_path(engine_.downloads_folder(), name);
    return args->put_ResultFilePath(path.wstring().c_str());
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
