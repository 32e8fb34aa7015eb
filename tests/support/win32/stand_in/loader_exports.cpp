// Test code only, never shipped: a stand-in for the web view runtime's loader
// library, placed beside the program as WebView2Loader.dll. It reports a
// runtime as installed and says on standard error which user data folder the
// program asked for. With VELINOR_STAND_IN_ENVIRONMENT=fail it fails the
// environment's creation from the message loop, as the runtime reports its
// completions; otherwise it gives the stand-in's environment.
#include <cstdlib>
#include <string_view>

#include "environment.h"
#include "text.h"
#include "tray_recorder.h"

namespace {

ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* pending = nullptr;

bool environment_fails() {
    const char* mode = std::getenv("VELINOR_STAND_IN_ENVIRONMENT");
    return mode != nullptr && std::string_view(mode) == "fail";
}

void CALLBACK complete(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    auto* handler = pending;
    pending = nullptr;
    if (environment_fails()) {
        handler->lpVtbl->Invoke(handler, E_ACCESSDENIED, nullptr);
    } else {
        auto* environment = new stand_in::Environment;
        handler->lpVtbl->Invoke(handler, S_OK, environment->as<ICoreWebView2Environment>());
        environment->release();
    }
    handler->lpVtbl->Release(handler);
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE
    GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* version) {
    *version = stand_in::task_string(L"200.0.0.0");
    return S_OK;
}

extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions*,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    stand_in::log_line("user data folder " +
                       (user_data_folder != nullptr ? stand_in::utf8(user_data_folder) : "(none)"));
    if (pending != nullptr) return E_UNEXPECTED;
    handler->lpVtbl->AddRef(handler);
    pending = handler;
    SetTimer(nullptr, 0, 10, &complete);
    return S_OK;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    // Loaded before the program adds its notification icon.
    if (reason == DLL_PROCESS_ATTACH) stand_in::record_notification_icon_calls();
    return TRUE;
}
