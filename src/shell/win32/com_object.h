// IUnknown for the backend's own COM objects, each of one interface: the
// runtime's handlers (com_handler.h) and the window's drop target. The
// object counts its references and deletes itself at the last Release.
#pragma once

#include <windows.h>

#include <atomic>

namespace shell::win32 {

// `Derived` implements the rest of `Interface`; it is made with new, starts
// with one reference and keeps its destructor private or protected.
template <typename Derived, typename Interface>
class ComObject : public Interface {
public:
    explicit ComObject(const IID& iid) : iid_(iid) {}
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, iid_)) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete static_cast<Derived*>(this);
        return left;
    }

protected:
    ~ComObject() = default;

private:
    const IID& iid_;
    std::atomic<ULONG> references_{1};
};

}  // namespace shell::win32
