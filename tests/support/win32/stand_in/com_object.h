// Test code only. The stand-in's objects implement the SDK's interfaces
// through the header's C declarations (built with CINTERFACE): an object
// starts with a pointer to its interface's table of methods, and every
// method it does not fill in answers E_NOTIMPL.
#pragma once

#include <windows.h>
// After the base header it relies on.
#include <WebView2.h>

#include <cstddef>

namespace stand_in {

// Stands in every method the program never calls; on x86-64 one calling
// convention serves every signature, and the result is all the caller reads.
inline HRESULT STDMETHODCALLTYPE not_implemented() { return E_NOTIMPL; }
// Every method of an object the runtime closed (ICoreWebView2Controller,
// Close: "After running Close, most methods will fail"); the documentation
// names no code, so one stands for any.
inline HRESULT STDMETHODCALLTYPE closed() { return HRESULT_FROM_WIN32(ERROR_INVALID_STATE); }

// IUnknown for `Object`, which says through `answers(iid)` which interfaces
// besides IUnknown it is; reference counted on the runtime's one thread.
template <typename Object, typename Table>
class ComObject {
public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    // This object as the interface pointer the program holds.
    template <typename Interface>
    Interface* as() {
        return reinterpret_cast<Interface*>(this);
    }
    static Object* self(void* pointer) {
        return static_cast<Object*>(static_cast<ComObject*>(pointer));
    }
    void add_ref() { ++references_; }
    void release() {
        if (--references_ == 0) delete static_cast<Object*>(this);
    }

protected:
    explicit ComObject(const Table& table) : table_(&table) {}
    ~ComObject() = default;

    // IUnknown's three methods filled in, the rest not implemented.
    static Table base_table() { return table_of(&not_implemented); }
    // From now on every method but IUnknown's fails.
    void fail_every_call() {
        static const Table table = table_of(&closed);
        table_ = &table;
    }

private:
    static Table table_of(HRESULT(STDMETHODCALLTYPE* method)()) {
        Table table;
        auto* slots = reinterpret_cast<void**>(&table);
        for (std::size_t i = 0; i < sizeof(Table) / sizeof(void*); ++i) {
            slots[i] = reinterpret_cast<void*>(method);
        }
        slots[0] = reinterpret_cast<void*>(&query);
        slots[1] = reinterpret_cast<void*>(&add_ref_method);
        slots[2] = reinterpret_cast<void*>(&release_method);
        return table;
    }

    static HRESULT STDMETHODCALLTYPE query(void* me, REFIID iid, void** out) {
        if (out == nullptr) return E_POINTER;
        if (!IsEqualIID(iid, IID_IUnknown) && !Object::answers(iid)) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = me;
        self(me)->add_ref();
        return S_OK;
    }
    static ULONG STDMETHODCALLTYPE add_ref_method(void* me) {
        self(me)->add_ref();
        return self(me)->references_;
    }
    static ULONG STDMETHODCALLTYPE release_method(void* me) {
        const ULONG left = self(me)->references_ - 1;
        self(me)->release();
        return left;
    }

    // First: where the interface pointer finds its methods.
    const Table* table_;
    ULONG references_ = 1;
};

}  // namespace stand_in
