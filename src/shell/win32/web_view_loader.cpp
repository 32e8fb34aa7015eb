/*
 * Loads the WebView2 loader library from the executable's own directory, looks up two of its
 * exports and calls them through function pointers. load() hands out an object only when both
 * exports were found, so the other methods call them unchecked. The pointers lead into the
 * library's code and hold only while it stays loaded, which is why the module handle is kept
 * beside them.
 */
#include "shell/win32/web_view_loader.h"

#include <string>
#include <utility>

#include "shell/win32/system_error.h"
#include "shell/win32/wide_string.h"

namespace shell::win32 {

namespace {

constexpr wchar_t kLoaderName[] = L"WebView2Loader.dll";

// The directory of the running executable, with its trailing separator.
std::wstring executable_directory() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // A path that does not fit is cut and the returned length equals the buffer size, so only
        // a smaller length is accepted; otherwise the buffer grows, from 260 characters to 520 and
        // on.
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
    // A missing export comes through both casts as null, which load() tests for.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

Result<std::unique_ptr<WebViewLoader>> WebViewLoader::load() {
    // By full path: the library beside the program, never one found elsewhere on the search path.
    const std::wstring path = executable_directory() + kLoaderName;
    ModuleHandle module(LoadLibraryW(path.c_str()));
    if (!module) return fail(win32_error("cannot load " + to_utf8(path)));
    auto create =
        export_of<CreateEnvironment>(module.get(), "CreateCoreWebView2EnvironmentWithOptions");
    auto version =
        export_of<AvailableVersion>(module.get(), "GetAvailableCoreWebView2BrowserVersionString");
    if (create == nullptr || version == nullptr) {
        return fail(to_utf8(path) + " lacks the loader's exports");
    }
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<WebViewLoader>(new WebViewLoader(std::move(module), create, version));
}

WebViewLoader::WebViewLoader(ModuleHandle module, CreateEnvironment create,
                             AvailableVersion available)
    : module_(std::move(module)), create_environment_(create), available_version_(available) {}

bool WebViewLoader::runtime_available() const {
    TaskMemString version;
    return SUCCEEDED(available_version_(nullptr, version.out())) && version.get() != nullptr;
}

// The returned HRESULT covers only the start; the environment or a later failure arrives through
// `completed`.
HRESULT WebViewLoader::create_environment(
    const std::wstring& user_data_folder,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* completed) const {
    // The installed runtime, whichever version; no options of our own.
    return create_environment_(nullptr, user_data_folder.c_str(), nullptr, completed);
}

}  // namespace shell::win32
