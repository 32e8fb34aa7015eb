#include "controller.h"

#include "text.h"

namespace stand_in {

Controller::Controller(HWND parent_)
    : ComObject(table()),
      parent(parent_),
      focus_window(CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent_,
                                   nullptr, GetModuleHandleW(nullptr), nullptr)),
      view(new WebView) {}

Controller::~Controller() {
    close();
    view->release();
}

void Controller::close() {
    if (closed) return;
    closed = true;
    fail_every_call();
    view->close();
    if (focus_window != nullptr) DestroyWindow(focus_window);
    focus_window = nullptr;
    if (accelerator_key_pressed != nullptr) {
        accelerator_key_pressed->lpVtbl->Release(accelerator_key_pressed);
        accelerator_key_pressed = nullptr;
    }
}

bool Controller::answers(REFIID iid) {
    return IsEqualIID(iid, IID_ICoreWebView2Controller) ||
           IsEqualIID(iid, IID_ICoreWebView2Controller2) ||
           IsEqualIID(iid, IID_ICoreWebView2Controller3) ||
           IsEqualIID(iid, IID_ICoreWebView2Controller4);
}

const ICoreWebView2Controller4Vtbl& Controller::table() {
    using Self = ICoreWebView2Controller4;
    static const auto table = [] {
        auto t = base_table();
        t.get_IsVisible = [](Self* me, BOOL* visible) -> HRESULT {
            *visible = self(me)->visible;
            return S_OK;
        };
        t.put_IsVisible = [](Self* me, BOOL visible) -> HRESULT {
            self(me)->visible = visible;
            return S_OK;
        };
        t.get_Bounds = [](Self* me, RECT* bounds) -> HRESULT {
            *bounds = self(me)->bounds;
            return S_OK;
        };
        t.put_Bounds = [](Self* me, RECT bounds) -> HRESULT {
            self(me)->bounds = bounds;
            return S_OK;
        };
        t.get_ZoomFactor = [](Self*, double* zoom) -> HRESULT {
            *zoom = 1.0;
            return S_OK;
        };
        t.MoveFocus = [](Self* me, COREWEBVIEW2_MOVE_FOCUS_REASON) -> HRESULT {
            SetFocus(self(me)->focus_window);
            return S_OK;
        };
        t.add_AcceleratorKeyPressed = [](Self* me,
                                         ICoreWebView2AcceleratorKeyPressedEventHandler* handler,
                                         EventRegistrationToken* token) -> HRESULT {
            handler->lpVtbl->AddRef(handler);
            self(me)->accelerator_key_pressed = handler;
            token->value = 1;
            return S_OK;
        };
        t.get_ParentWindow = [](Self* me, HWND* parent) -> HRESULT {
            *parent = self(me)->parent;
            return S_OK;
        };
        // ICoreWebView2Controller::NotifyParentWindowPositionChanged (WebView2 Win32
        // reference): the host's word that the parent window moved, apart from Bounds.
        t.NotifyParentWindowPositionChanged = [](Self*) -> HRESULT {
            log_line("parent-window-moved");
            return S_OK;
        };
        t.Close = [](Self* me) -> HRESULT {
            log_line("controller closed");
            self(me)->close();
            return S_OK;
        };
        t.get_CoreWebView2 = [](Self* me, ICoreWebView2** view) -> HRESULT {
            self(me)->view->add_ref();
            *view = self(me)->view->as<ICoreWebView2>();
            return S_OK;
        };
        t.get_AllowExternalDrop = [](Self* me, BOOL* allow) -> HRESULT {
            *allow = self(me)->allow_external_drop;
            return S_OK;
        };
        t.put_AllowExternalDrop = [](Self* me, BOOL allow) -> HRESULT {
            self(me)->allow_external_drop = allow;
            return S_OK;
        };
        return t;
    }();
    return table;
}

}  // namespace stand_in
