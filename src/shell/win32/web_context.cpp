#include "shell/win32/web_context.h"

#include <knownfolders.h>
#include <shlobj.h>

#include <optional>
#include <utility>

#include "shell/core/download/download_rules.h"
#include "shell/core/web/local_origin_address.h"
#include "shell/win32/wide_string.h"
#include "shell/win32/win32_ptr.h"

namespace shell::win32 {

namespace {

std::optional<std::filesystem::path> known_folder(const KNOWNFOLDERID& id) {
    TaskMemString path;
    if (FAILED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, path.out())) ||
        path.get() == nullptr) {
        return std::nullopt;
    }
    return std::filesystem::path(path.get());
}

}  // namespace

Result<std::unique_ptr<WebContext>> WebContext::create(const WebViewLoader& loader,
                                                       const std::string& identifier,
                                                       WebStartup startup) {
    const auto local_data = known_folder(FOLDERID_LocalAppData);
    if (!local_data) return fail("cannot find the local application data folder");
    const auto home = known_folder(FOLDERID_Profile);
    if (!home) return fail("cannot find the user's profile folder");
    VELINOR_TRY_ASSIGN(auto bridge, ScriptBridge::create(std::move(startup.permission_authority),
                                                         local_host_page_rules()));
    auto downloads = download::downloads_folder(known_folder(FOLDERID_Downloads), *home);
    return std::unique_ptr<WebContext>(
        new WebContext(loader, (*local_data / to_wide(identifier)).wstring(), std::move(bridge),
                       std::move(startup.embedded_files), std::move(downloads)));
}

WebContext::WebContext(const WebViewLoader& loader, std::wstring user_data_folder,
                       std::unique_ptr<ScriptBridge> bridge, EmbeddedFileTable files,
                       std::filesystem::path downloads_folder)
    : loader_(loader),
      user_data_folder_(std::move(user_data_folder)),
      bridge_(std::move(bridge)),
      files_(std::move(files)),
      downloads_folder_(std::move(downloads_folder)) {}

}  // namespace shell::win32
