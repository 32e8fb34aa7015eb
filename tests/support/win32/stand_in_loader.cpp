// Test code only, never shipped: a stand-in for the web view runtime's loader
// library, placed beside the program as WebView2Loader.dll. It reports a
// runtime as installed, says on standard error which user data folder the
// program asked for, and fails the environment's creation from the message
// loop, as the runtime reports its completions.
#include <windows.h>
// After the base header it relies on.
#include <WebView2.h>

#include <cstdio>
#include <cwchar>

namespace {

ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* pending = nullptr;

void CALLBACK complete(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    auto* handler = pending;
    pending = nullptr;
    handler->Invoke(E_ACCESSDENIED, nullptr);
    handler->Release();
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE
    GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* version) {
    static constexpr wchar_t kVersion[] = L"200.0.0.0";
    *version = static_cast<LPWSTR>(CoTaskMemAlloc(sizeof(kVersion)));
    std::wmemcpy(*version, kVersion, sizeof(kVersion) / sizeof(wchar_t));
    return S_OK;
}

extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions*,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    std::fprintf(stderr, "stand-in: user data folder %ls\n",
                 user_data_folder != nullptr ? user_data_folder : L"(none)");
    std::fflush(stderr);
    handler->AddRef();
    pending = handler;
    SetTimer(nullptr, 0, 10, &complete);
    return S_OK;
}
