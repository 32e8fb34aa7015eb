#include "shell/win32/win32_window.h"

#include <string>
#include <utility>

#include "shell/win32/icon_handle.h"
#include "shell/win32/key_chord.h"
#include "shell/win32/placement.h"
#include "shell/win32/system_error.h"
#include "shell/win32/wide_string.h"
#include "shell/win32/window_classes.h"
#include "shell/win32/window_focus.h"
#include "shell/win32/window_messages.h"
#include "shell/win32/window_procedure.h"

namespace shell::win32 {

Result<std::unique_ptr<Win32NativeWindow>> Win32NativeWindow::create(
    const WindowSettings& settings, const std::optional<ImageView>& icon, NativeWindowSink& sink,
    WebContext& context) {
    std::unique_ptr<Win32NativeWindow> window(new Win32NativeWindow(settings, sink, context));
    const std::wstring title = to_wide(settings.title);
    window->window_.reset(CreateWindowExW(
        kWindowExStyle, kMainWindowClass, title.c_str(), kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), window.get()));
    if (!window->window_) return fail(win32_error("cannot create the window"));
    if (icon) window->set_icon(*icon);
    place(window->window_.get(), settings);
    Win32NativeWindow* self = window.get();
    VELINOR_TRY_ASSIGN(
        window->notice_,
        EngineNotice::create(
            window->window_.get(), [self](NoticeAnswer answer) { self->recovery_->answer(answer); },
            [self] { self->lay_out(); }));
    window->recovery_ = std::make_unique<ProcessRecovery>(window->window_.get(), *window->notice_);
    window->load_recovery_ = std::make_unique<LoadRecovery>(
        window->window_.get(), LoadRecovery::View{
                                   .load =
                                       [self](const std::wstring& address) {
                                           if (self->web_view_) self->web_view_->load(address);
                                       },
                                   .show_in_place =
                                       [self](const std::wstring& address, std::string document) {
                                           if (self->web_view_)
                                               self->web_view_->show_in_place(address,
                                                                              std::move(document));
                                       },
                               });
    VELINOR_TRY_ASSIGN(window->web_view_, WebView::create(window->window_.get(), settings, context,
                                                          window->view_events()));
    window->lay_out();
    // Registered after the web view's own, over which it takes the window.
    window->drop_registration_ = DropRegistration::register_on(
        window->window_.get(), [self](WindowEvent event) { self->report(event); });
    if (settings.visible) ShowWindow(window->window_.get(), SW_SHOWNORMAL);
    return window;
}

Win32NativeWindow::Win32NativeWindow(const WindowSettings& settings, NativeWindowSink& sink,
                                     WebContext& context)
    : settings_(settings), sink_(sink), context_(context) {}

Win32NativeWindow::~Win32NativeWindow() {
    // Each reports to the next.
    web_view_.reset();
    load_recovery_.reset();
    recovery_.reset();
    notice_.reset();
    drop_registration_.reset();
    // Torn down by its owner: nothing is reported any more.
    if (window_) detach_window_owner(window_.get());
}

void Win32NativeWindow::set_icon(const ImageView& image) {
    icon_ = create_icon(image);
    if (!icon_) return;
    for (const WPARAM size : {ICON_BIG, ICON_SMALL}) {
        SendMessageW(window_.get(), WM_SETICON, size, reinterpret_cast<LPARAM>(icon_.get()));
    }
}

Status Win32NativeWindow::show() {
    ShowWindow(window_.get(), SW_SHOW);
    return ok();
}

Status Win32NativeWindow::unminimize() {
    if (IsIconic(window_.get())) ShowWindow(window_.get(), SW_RESTORE);
    return ok();
}

Status Win32NativeWindow::set_focus() {
    focus_window(window_.get());
    return ok();
}

Status Win32NativeWindow::hide() {
    ShowWindow(window_.get(), SW_HIDE);
    return ok();
}

Status Win32NativeWindow::minimize() {
    ShowWindow(window_.get(), SW_MINIMIZE);
    return ok();
}

void Win32NativeWindow::report(WindowEvent event) { sink_.window_event(event); }

bool Win32NativeWindow::run_window_key(UINT virtual_key) {
    const auto command = shortcut_command(key_chord(virtual_key));
    if (!command) return false;
    switch (*command) {
        case WindowCommand::Close:
            // Through the same close request as the window's close button.
            PostMessageW(window_.get(), WM_CLOSE, 0, 0);
            return true;
        case WindowCommand::Quit:
            sink_.quit_requested();
            return true;
        case WindowCommand::Reload:
            // After giving up there may be no page to load again, and a failed page's address
            // is not the error page's: the key retries.
            if (recovery_->retry_now() || load_recovery_->retry_now()) return true;
            [[fallthrough]];
        default:
            return web_view_ && web_view_->run(*command);
    }
}

WebView::Events Win32NativeWindow::view_events() {
    return {
        .window_key = [this](UINT key) { return run_window_key(key); },
        .process_failed =
            [this](COREWEBVIEW2_PROCESS_FAILED_KIND kind) { recovery_->process_failed(kind); },
        .page_answers = [this] { recovery_->page_answers(); },
        .navigation_completed =
            [this](const std::wstring& address, std::optional<LoadFailure> failure) {
                load_recovery_->navigation_completed(address, failure);
            },
    };
}

void Win32NativeWindow::lay_out() {
    RECT client{};
    GetClientRect(window_.get(), &client);
    const RECT page = notice_->place(client);
    if (web_view_) web_view_->fit(page);
}

void Win32NativeWindow::shown_changed(bool shown) {
    if (web_view_) web_view_->set_visible(shown);
    recovery_->shown_changed(shown);
    load_recovery_->shown_changed(shown);
}

void Win32NativeWindow::carry_out(ProcessRecovery::ViewAction action) {
    switch (action) {
        case ProcessRecovery::ViewAction::Reload:
            if (web_view_) web_view_->reload();
            return;
        case ProcessRecovery::ViewAction::Replace:
            return replace_view();
    }
}

void Win32NativeWindow::replace_view() {
    std::wstring page = web_view_->page();
    // The old view closes before the new one is made.
    web_view_.reset();
    web_view_ = WebView::start(window_.get(), settings_, context_, std::move(page), view_events(),
                               [this](Status made) { view_made(made); });
}

void Win32NativeWindow::view_made(const Status& made) {
    if (!made) return recovery_->view_failed();
    lay_out();
}

void Win32NativeWindow::close_requested(HWND window) {
    WindowEvent event = CloseRequested{};
    sink_.window_event(event);
    if (!std::get<CloseRequested>(event).prevented) DestroyWindow(window);
}

void Win32NativeWindow::destroyed(HWND window) {
    detach_window_owner(window);
    // Already on its way out: nothing is left to destroy.
    static_cast<void>(window_.release());
    sink_.window_destroyed();
}

LRESULT Win32NativeWindow::handle_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CLOSE:
            close_requested(window);
            return 0;
        case WM_DESTROY:
            drop_registration_.reset();
            web_view_.reset();
            load_recovery_.reset();
            recovery_.reset();
            notice_.reset();
            break;
        case WM_SIZE:
            if (recovery_) {
                shown_changed(wparam != SIZE_MINIMIZED && IsWindowVisible(window));
                lay_out();
            }
            break;
        case WM_SHOWWINDOW:
            if (recovery_) shown_changed(wparam != FALSE && !IsIconic(window));
            break;
        case kViewActionMessage:
            if (recovery_) carry_out(static_cast<ProcessRecovery::ViewAction>(wparam));
            return 0;
        case kNetworkChangedMessage:
            if (load_recovery_) load_recovery_->network_changed();
            return 0;
        case WM_SETFOCUS:
            if (web_view_) web_view_->take_focus();
            break;
        case WM_MOVE:
        case WM_MOVING:
            // Otherwise the page's pop-ups (drop-down lists, pickers) open where the window was.
            if (web_view_) web_view_->window_moved();
            break;
        case WM_NCDESTROY:
            destroyed(window);
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (run_window_key(static_cast<UINT>(wparam))) return 0;
            break;
        case WM_ACTIVATE:
            report(Focused{LOWORD(wparam) != WA_INACTIVE});
            break;
        case WM_GETMINMAXINFO:
            if (limit_min_track_size(window, settings_.min_inner_size,
                                     *reinterpret_cast<MINMAXINFO*>(lparam))) {
                return 0;
            }
            break;
        case WM_DPICHANGED:
            take_suggested_rect(window, *reinterpret_cast<const RECT*>(lparam));
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace shell::win32
