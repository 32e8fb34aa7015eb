#include "shell/win32/web_engine.h"

#include <bcrypt.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <span>
#include <optional>
#include <utility>

#include "shell/core/acl/bridge_call.h"
#include "shell/core/download/download_rules.h"
#include "shell/core/web/bridge_script.h"
#include "shell/core/web/local_origin_address.h"
#include "shell/win32/wide_string.h"

namespace shell::win32 {

namespace {

// Calls go out as "<id> <message>" through the runtime's web-message channel
// of the top document; replies come back as "<id> <reply>", or "<id>" alone
// for a dropped call. Frames get no object: their messages would not reach
// the window's handler.
constexpr std::string_view kTransport = R"JS(    var webview = window.chrome && window.chrome.webview;
    if (!webview || window.top !== window) return null;
    var call = Function.prototype.call;
    var post = call.bind(webview.postMessage);
    var listen = call.bind(webview.addEventListener);
    var find = call.bind(String.prototype.indexOf);
    var slice = call.bind(String.prototype.slice);
    listen(webview, "message", function (event) {
      // Replies hold nothing the page may not see.
      var text = event.data;
      if (typeof text !== "string") return;
      var cut = find(text, " ");
      settle(cut < 0 ? text : slice(text, 0, cut), cut < 0 ? undefined : slice(text, cut + 1));
    });
    return function (id, message) {
      post(webview, id + " " + message);
    };)JS";

Status fill_random(std::span<std::uint8_t> bytes) {
    const NTSTATUS status = BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (status < 0) return fail("status " + std::to_string(static_cast<unsigned long>(status)));
    return ok();
}

std::optional<std::filesystem::path> known_folder(const KNOWNFOLDERID& id) {
    PWSTR path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
    std::optional<std::filesystem::path> folder;
    if (SUCCEEDED(result) && path != nullptr) folder = std::filesystem::path(path);
    CoTaskMemFree(path);
    return folder;
}

}  // namespace

Result<std::unique_ptr<WebEngine>> WebEngine::start(const WebViewLoader& loader,
                                                    const std::string& identifier, WebStartup web) {
    const auto local_data = known_folder(FOLDERID_LocalAppData);
    if (!local_data) return fail("cannot find the local application data folder");
    const auto home = known_folder(FOLDERID_Profile);
    if (!home) return fail("cannot find the user's profile folder");
    VELINOR_TRY_ASSIGN(auto key, InvocationKey::draw(&fill_random));
    const auto downloads = download::downloads_folder(known_folder(FOLDERID_Downloads), *home);
    return std::unique_ptr<WebEngine>(new WebEngine(loader,
                                                    (*local_data / to_wide(identifier)).wstring(),
                                                    std::move(key), std::move(web), downloads));
}

WebEngine::WebEngine(const WebViewLoader& loader, std::wstring user_data_folder, InvocationKey key,
                     WebStartup web, std::filesystem::path downloads_folder)
    : loader_(loader),
      user_data_folder_(std::move(user_data_folder)),
      bridge_script_(shell::bridge_script(key, kTransport)),
      gate_(std::move(web.permission_authority), std::move(key), local_host_page_rules()),
      embedded_files_(std::move(web.embedded_files)),
      downloads_folder_(std::move(downloads_folder)) {}

}  // namespace shell::win32
