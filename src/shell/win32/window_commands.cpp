#include "shell/win32/window_commands.h"

#include "shell/win32/key_chord.h"

namespace shell::win32 {

WindowCommands::WindowCommands(HWND window, WebView& view, PageRecovery& recovery,
                               NativeWindowSink& sink)
    : window_(window), view_(view), recovery_(recovery), sink_(sink) {}

Status WindowCommands::follow(ICoreWebView2Controller* controller, ICoreWebView2*) {
    return subscribe(controller, &ICoreWebView2Controller::add_AcceleratorKeyPressed,
                     IID_ICoreWebView2AcceleratorKeyPressedEventHandler, lifeline_,
                     &WindowCommands::on_key);
}

HRESULT WindowCommands::on_key(ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
    COREWEBVIEW2_KEY_EVENT_KIND kind{};
    UINT key = 0;
    if (FAILED(args->get_KeyEventKind(&kind)) || FAILED(args->get_VirtualKey(&key))) return S_OK;
    if (kind != COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN &&
        kind != COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN) {
        return S_OK;
    }
    if (key_pressed(key)) args->put_Handled(TRUE);
    return S_OK;
}

bool WindowCommands::key_pressed(UINT virtual_key) {
    const auto command = shortcut_command(key_chord(virtual_key));
    return command && run(*command);
}

bool WindowCommands::run(WindowCommand command) {
    switch (command) {
        case WindowCommand::Close:
            // Through the same close request as the window's close button.
            PostMessageW(window_, WM_CLOSE, 0, 0);
            return true;
        case WindowCommand::Quit:
            sink_.quit_requested();
            return true;
        case WindowCommand::Reload:
            recovery_.reload_asked();
            return true;
        default:
            break;
    }
    ICoreWebView2* view = view_.core_web_view();
    ICoreWebView2Controller* controller = view_.controller();
    if (view == nullptr || controller == nullptr) return false;
    double zoom = 1.0;
    switch (command) {
        case WindowCommand::Print:
            view->ExecuteScript(L"window.print()", nullptr);
            return true;
        case WindowCommand::ZoomIn:
        case WindowCommand::ZoomOut:
            controller->get_ZoomFactor(&zoom);
            controller->put_ZoomFactor(zoom_step(zoom, command == WindowCommand::ZoomIn ? 1 : -1));
            return true;
        case WindowCommand::ResetZoom:
            controller->put_ZoomFactor(1.0);
            return true;
        case WindowCommand::Back:
            view->GoBack();
            return true;
        case WindowCommand::Forward:
            view->GoForward();
            return true;
        default:
            // Find is the runtime's own bar.
            return false;
    }
}

}  // namespace shell::win32
