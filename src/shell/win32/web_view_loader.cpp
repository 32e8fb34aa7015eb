#include "shell/win32/web_view_loader.h"

#include <string>

#include "shell/win32/wide_string.h"

namespace shell::win32 {

namespace {

constexpr wchar_t kLoaderName[] = L"WebView2Loader.dll";

// The directory of the running executable, with its trailing separator.
std::wstring executable_directory() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

template <typename Function>
Function export_of(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

Result<std::unique_ptr<WebViewLoader>> WebViewLoader::load() {
    // By full path: the library beside the program, never one found elsewhere on the search path.
    const std::wstring path = executable_directory() + kLoaderName;
    HMODULE module = LoadLibraryW(path.c_str());
    if (module == nullptr) {
        return fail("cannot load " + to_utf8(path) + ": " + system_error_text(GetLastError()));
    }
    auto create = export_of<CreateEnvironment>(module, "CreateCoreWebView2EnvironmentWithOptions");
    auto version =
        export_of<AvailableVersion>(module, "GetAvailableCoreWebView2BrowserVersionString");
    if (create == nullptr || version == nullptr) {
        FreeLibrary(module);
        return fail(to_utf8(path) + " lacks the loader's exports");
    }
    return std::unique_ptr<WebViewLoader>(new WebViewLoader(module, create, version));
}

WebViewLoader::WebViewLoader(HMODULE module, CreateEnvironment create_environment,
                             AvailableVersion available_version)
    : module_(module),
      create_environment_(create_environment),
      available_version_(available_version) {}

WebViewLoader::~WebViewLoader() { FreeLibrary(module_); }

bool WebViewLoader::runtime_available() const {
    LPWSTR version = nullptr;
    const HRESULT result = available_version_(nullptr, &version);
    const bool available = SUCCEEDED(result) && version != nullptr;
    if (version != nullptr) CoTaskMemFree(version);
    return available;
}

HRESULT WebViewLoader::create_environment(
    const std::wstring& user_data_folder,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* completed) const {
    // The installed runtime, whichever version; no options of our own.
    return create_environment_(nullptr, user_data_folder.c_str(), nullptr, completed);
}

}  // namespace shell::win32
