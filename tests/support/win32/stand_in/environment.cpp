#include "environment.h"

#include "controller.h"
#include "event_args.h"
#include "steps.h"
#include "text.h"

namespace stand_in {

namespace {

struct PendingController {
    HWND parent = nullptr;
    ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler = nullptr;
};

PendingController pending;

void CALLBACK complete(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    const PendingController made = pending;
    pending = {};
    auto* controller = new Controller(made.parent);
    made.handler->lpVtbl->Invoke(made.handler, S_OK, controller->as<ICoreWebView2Controller>());
    made.handler->lpVtbl->Release(made.handler);
    // The steps keep the stand-in's own reference for as long as the process runs.
    play_steps(*controller);
}

}  // namespace

Environment::Environment() : ComObject(table()) {}

bool Environment::answers(REFIID iid) { return IsEqualIID(iid, IID_ICoreWebView2Environment); }

const ICoreWebView2EnvironmentVtbl& Environment::table() {
    using Self = ICoreWebView2Environment;
    static const auto table = [] {
        auto t = base_table();
        t.CreateCoreWebView2Controller =
            [](Self*, HWND parent,
               ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) -> HRESULT {
            if (pending.handler != nullptr) return E_UNEXPECTED;
            handler->lpVtbl->AddRef(handler);
            pending = {parent, handler};
            SetTimer(nullptr, 0, 10, &complete);
            return S_OK;
        };
        t.CreateWebResourceResponse = [](Self*, IStream* content, int status, LPCWSTR reason,
                                         LPCWSTR headers,
                                         ICoreWebView2WebResourceResponse** response) -> HRESULT {
            *response =
                (new WebResourceResponse(content, status, copy_of(reason), copy_of(headers)))
                    ->as<ICoreWebView2WebResourceResponse>();
            return S_OK;
        };
        t.get_BrowserVersionString = [](Self*, LPWSTR* version) -> HRESULT {
            *version = task_string(L"200.0.0.0");
            return S_OK;
        };
        return t;
    }();
    return table;
}

}  // namespace stand_in
