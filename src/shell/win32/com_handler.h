// The web view runtime reports completions and events to handler objects:
// COM interfaces with one Invoke method. One template implements them all
// around a function.
#pragma once

#include <windows.h>

#include <functional>
#include <utility>

#include "shell/win32/com_object.h"
#include "shell/win32/win32_ptr.h"

namespace shell::win32 {

template <typename Interface, typename Method = decltype(&Interface::Invoke)>
class ComHandler;

template <typename Interface, typename Owner, typename... Args>
class ComHandler<Interface, HRESULT (Owner::*)(Args...)> final
    : public ComObject<ComHandler<Interface, HRESULT (Owner::*)(Args...)>, Interface> {
public:
    using Function = std::function<HRESULT(Args...)>;

    ComHandler(const IID& iid, Function function)
        : ComObject<ComHandler, Interface>(iid), function_(std::move(function)) {}

    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
        return function_(std::forward<Args>(args)...);
    }

private:
    friend class ComObject<ComHandler, Interface>;
    ~ComHandler() = default;

    Function function_;
};

// A new handler, owned by the returned pointer; the runtime takes its own references.
template <typename Interface, typename Function>
ComPtr<Interface> make_handler(const IID& iid, Function function) {
    ComPtr<Interface> handler;
    handler.Attach(new ComHandler<Interface>(iid, std::move(function)));
    return handler;
}

// The interface `iid` names on `object`, or null.
template <typename Interface, typename Object>
ComPtr<Interface> query(const ComPtr<Object>& object, const IID& iid) {
    ComPtr<Interface> result;
    if (object) object->QueryInterface(iid, reinterpret_cast<void**>(result.GetAddressOf()));
    return result;
}

}  // namespace shell::win32
