// The web view runtime's loader library, loaded at run time from beside the
// executable and used only through its documented exports.
#pragma once

#include <windows.h>
// After the base header it relies on.
#include <WebView2.h>

#include <memory>
#include <string>

#include "shell/core/base/result.h"
#include "shell/win32/win32_ptr.h"

namespace shell::win32 {

class WebViewLoader {
public:
    // Fails when the library or one of its exports is missing.
    static Result<std::unique_ptr<WebViewLoader>> load();

    // Whether a runtime is installed for the current user.
    bool runtime_available() const;
    // Starts creating an environment with its user data in `user_data_folder`.
    HRESULT create_environment(
        const std::wstring& user_data_folder,
        ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* completed) const;

private:
    using CreateEnvironment = decltype(&CreateCoreWebView2EnvironmentWithOptions);
    using AvailableVersion = decltype(&GetAvailableCoreWebView2BrowserVersionString);

    WebViewLoader(ModuleHandle module, CreateEnvironment create, AvailableVersion available);

    ModuleHandle module_;
    CreateEnvironment create_environment_;
    AvailableVersion available_version_;
};

}  // namespace shell::win32
