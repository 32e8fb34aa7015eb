// Owning handles for what Win32, COM and the web view runtime hand the
// backend: the one place the Windows backend says how each is released.
// Copying is deleted; moving hands the ownership on.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <memory>
#include <string>
#include <type_traits>

#include "shell/win32/wide_string.h"

namespace shell::win32 {

// COM interfaces, released once no pointer holds them.
using Microsoft::WRL::ComPtr;

struct IconRelease {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
struct MenuRelease {
    void operator()(HMENU menu) const { DestroyMenu(menu); }
};
struct WindowRelease {
    void operator()(HWND window) const { DestroyWindow(window); }
};
struct KernelObjectRelease {
    void operator()(HANDLE object) const { CloseHandle(object); }
};
struct ModuleRelease {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
struct GdiObjectRelease {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};

template <class Handle, class Release>
struct HandleDeleter {
    using pointer = Handle;
    void operator()(Handle handle) const { Release{}(handle); }
};

// A handle of type Handle (a pointer type, as every Win32 handle is), null
// when empty.
template <class Handle, class Release>
using UniqueHandle = std::unique_ptr<std::remove_pointer_t<Handle>, HandleDeleter<Handle, Release>>;

using IconHandle = UniqueHandle<HICON, IconRelease>;
using MenuHandle = UniqueHandle<HMENU, MenuRelease>;
using WindowHandle = UniqueHandle<HWND, WindowRelease>;
using KernelHandle = UniqueHandle<HANDLE, KernelObjectRelease>;
using ModuleHandle = UniqueHandle<HMODULE, ModuleRelease>;
using BitmapHandle = UniqueHandle<HBITMAP, GdiObjectRelease>;
using FontHandle = UniqueHandle<HFONT, GdiObjectRelease>;

// A string the system or the runtime allocated with the task allocator, as
// the out-parameter of the call that fills it.
class TaskMemString {
public:
    TaskMemString() = default;
    ~TaskMemString() { CoTaskMemFree(text_); }
    TaskMemString(const TaskMemString&) = delete;
    TaskMemString& operator=(const TaskMemString&) = delete;

    LPWSTR* out() { return &text_; }
    const wchar_t* get() const { return text_; }
    // Empty when nothing was filled in.
    std::string utf8() const { return text_ != nullptr ? to_utf8(text_) : std::string(); }

private:
    LPWSTR text_ = nullptr;
};

}  // namespace shell::win32
