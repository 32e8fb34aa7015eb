#include "shell/win32/win32_platform.h"

#include <ole2.h>

#include <utility>

#include "shell/win32/missing_runtime_dialog.h"
#include "shell/win32/notification_icon.h"
#include "shell/win32/wide_string.h"
#include "shell/win32/win32_window.h"
#include "shell/win32/window_classes.h"

namespace shell {

Result<std::unique_ptr<Platform>> create_platform(PlatformStartup startup) {
    VELINOR_TRY_ASSIGN(auto platform, win32::Win32Platform::create(std::move(startup)));
    return std::unique_ptr<Platform>(std::move(platform));
}

}  // namespace shell

namespace shell::win32 {

namespace {

// Posted to the control window: ends the loop once the current dispatch returns.
constexpr UINT kQuitMessage = WM_APP + 1;

Status register_class(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    window_class.lpszClassName = name;
    if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return fail("cannot register the window class: " + system_error_text(GetLastError()));
    }
    return ok();
}

}  // namespace

Result<std::unique_ptr<Win32Platform>> Win32Platform::create(PlatformStartup startup) {
    // Set at run time, before any window exists: sizes then follow each monitor's DPI.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);

    VELINOR_TRY_ASSIGN(auto loader, WebViewLoader::load());
    std::unique_ptr<Win32Platform> platform(
        new Win32Platform(std::move(startup), std::move(loader)));
    // The web view and drag-and-drop need a single-threaded apartment on this thread.
    const HRESULT ole = OleInitialize(nullptr);
    if (FAILED(ole))
        return fail("cannot initialise COM: " + system_error_text(static_cast<unsigned long>(ole)));
    platform->ole_initialised_ = true;

    VELINOR_TRY(register_class(kMainWindowClass, &Win32Window::procedure));
    VELINOR_TRY(register_class(kControlWindowClass, &Win32Platform::control_procedure));
    VELINOR_TRY(register_class(kTrayWindowClass, &NotificationIcon::procedure));
    // A hidden top-level window rather than a message-only one: broadcasts reach it.
    platform->control_window_ =
        CreateWindowExW(0, kControlWindowClass, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                        GetModuleHandleW(nullptr), nullptr);
    if (platform->control_window_ == nullptr) {
        return fail("cannot create the control window: " + system_error_text(GetLastError()));
    }
    return platform;
}

Win32Platform::Win32Platform(PlatformStartup startup, std::unique_ptr<WebViewLoader> loader)
    : startup_(std::move(startup)), loader_(std::move(loader)) {}

Win32Platform::~Win32Platform() {
    if (control_window_ != nullptr) DestroyWindow(control_window_);
    if (ole_initialised_) OleUninitialize();
}

Result<std::unique_ptr<NativeWindow>> Win32Platform::create_window(
    const WindowSettings& settings, const std::optional<ImageView>& icon, NativeWindowSink& sink) {
    if (!loader_->runtime_available()) {
        show_missing_runtime_dialog();
        return fail("the WebView2 Runtime is not installed for the current user");
    }
    VELINOR_TRY_ASSIGN(auto window, Win32Window::create(settings, icon, sink));
    return std::unique_ptr<NativeWindow>(std::move(window));
}

Result<std::unique_ptr<NativeTrayIcon>> Win32Platform::create_tray_icon(
    const NativeTrayIconSettings& settings, TrayIconEventSink& icon_sink,
    MenuEventSink& menu_sink) {
    VELINOR_TRY_ASSIGN(auto icon, NotificationIcon::create(settings, icon_sink, menu_sink));
    return std::unique_ptr<NativeTrayIcon>(std::move(icon));
}

void Win32Platform::run_loop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

Status Win32Platform::quit_loop() {
    if (!PostMessageW(control_window_, kQuitMessage, 0, 0)) {
        return fail("cannot queue the end of the loop: " + system_error_text(GetLastError()));
    }
    return ok();
}

void Win32Platform::flush() { GdiFlush(); }

LRESULT CALLBACK Win32Platform::control_procedure(HWND window, UINT message, WPARAM wparam,
                                                  LPARAM lparam) {
    if (message == kQuitMessage) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace shell::win32
