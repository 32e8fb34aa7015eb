// Test code only: the stand-in's controller of the web view in the program's
// window, keeping the bounds, visibility and drop setting the program gives it;
// logs "controller closed" when the program closes it. Closed, by the program
// or because the browser process exited, it and its view fail every call.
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
