// The one trampoline from a window procedure to the object that owns the
// window: the object is passed as the creation parameter, kept in the
// window's user data from WM_NCCREATE on, and asked to handle every message
// through `Owner::handle_message(HWND, UINT, WPARAM, LPARAM)`. Once the owner
// lets go (detach_window_owner) or the window is being destroyed for good,
// the system's default handling takes over. Tests call the same procedure.
#pragma once

#include <windows.h>

namespace shell::win32 {

template <class Owner>
LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        // Messages arrive before CreateWindowExW returns the handle.
        auto* creating =
            static_cast<Owner*>(reinterpret_cast<const CREATESTRUCTW*>(lparam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
    }
    auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (owner == nullptr) return DefWindowProcW(window, message, wparam, lparam);
    return owner->handle_message(window, message, wparam, lparam);
}

// Nothing more reaches the owner: for an owner that tears its window down.
inline void detach_window_owner(HWND window) { SetWindowLongPtrW(window, GWLP_USERDATA, 0); }

}  // namespace shell::win32
