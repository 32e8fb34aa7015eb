#include "environment.h"

#include <string>

#include "controller.h"
#include "event_args.h"
#include "failures.h"
#include "later.h"
#include "steps.h"
#include "text.h"

namespace stand_in {

namespace {

int controllers_made = 0;

void make_controller(Environment* environment, HWND parent,
                     ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
    if (const auto failure = fail_once("VELINOR_STAND_IN_CONTROLLER")) {
        environment->broken = *failure;
    }
    if (environment->broken != S_OK) {
        log_line("controller failed " + hresult_text(environment->broken));
        handler->lpVtbl->Invoke(handler, environment->broken, nullptr);
        return;
    }
    auto* controller = new Controller(parent);
    log_line("controller " + std::to_string(++controllers_made) + " created");
    handler->lpVtbl->Invoke(handler, S_OK, controller->as<ICoreWebView2Controller>());
    play_steps(controller);
}

}  // namespace

Environment::Environment() : ComObject(table()) {}

bool Environment::answers(REFIID iid) { return IsEqualIID(iid, IID_ICoreWebView2Environment); }

const ICoreWebView2EnvironmentVtbl& Environment::table() {
    using Self = ICoreWebView2Environment;
    static const auto table = [] {
        auto t = base_table();
        t.CreateCoreWebView2Controller =
            [](Self* me, HWND parent,
               ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) -> HRESULT {
            auto* environment = self(me);
            environment->add_ref();
            handler->lpVtbl->AddRef(handler);
            later(10, [environment, parent, handler] {
                make_controller(environment, parent, handler);
                handler->lpVtbl->Release(handler);
                environment->release();
            });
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
