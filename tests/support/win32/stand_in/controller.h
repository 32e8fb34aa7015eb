// Test code only: the stand-in's controller of the web view in the program's
// window, keeping the bounds, visibility and drop setting the program gives it;
// logs "controller closed" when the program closes it. Closed, by the program
// or because the browser process exited, it and its view fail every call.
// The view lives in a child window of its own in the program's window, gone
// with the controller, and with it the keyboard focus it held; the focus
// enters the view only through MoveFocus ("ICoreWebView2Controller::
// MoveFocus": "Moves focus into WebView"), never by the view's making.
#pragma once

#include "com_object.h"
#include "web_view.h"

namespace stand_in {

class Controller : public ComObject<Controller, ICoreWebView2Controller4Vtbl> {
public:
    explicit Controller(HWND parent);
    ~Controller();
    static bool answers(REFIID iid);
    void close();

    const HWND parent;
    // Where the view takes the keyboard focus.
    HWND focus_window = nullptr;
    WebView* const view;
    RECT bounds{};
    BOOL visible = TRUE;
    // The runtime's default.
    BOOL allow_external_drop = TRUE;
    bool closed = false;
    ICoreWebView2AcceleratorKeyPressedEventHandler* accelerator_key_pressed = nullptr;

private:
    static const ICoreWebView2Controller4Vtbl& table();
};

}  // namespace stand_in
