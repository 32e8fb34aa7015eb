// What every web view of the program shares: the runtime's loader, the user
// data folder (%LOCALAPPDATA%\<identifier>), the script bridge, the embedded
// files of the local origin and the downloads folder. Made once, after the
// instance is claimed. Main thread only.
#pragma once

#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>

#include "shell/core/assets/embedded_file_table.h"
#include "shell/core/context/context.h"
#include "shell/win32/script_bridge.h"
#include "shell/win32/web_view_loader.h"

namespace shell::win32 {

class WebContext {
public:
    static Result<std::unique_ptr<WebContext>> create(const WebViewLoader& loader,
                                                      const std::string& identifier,
                                                      WebStartup startup);

    const WebViewLoader& loader() const { return loader_; }
    const std::wstring& user_data_folder() const { return user_data_folder_; }
    ScriptBridge& bridge() { return *bridge_; }
    const EmbeddedFileTable& embedded_files() const { return files_; }
    const std::filesystem::path& downloads_folder() const { return downloads_folder_; }

private:
    WebContext(const WebViewLoader& loader, std::wstring user_data_folder,
               std::unique_ptr<ScriptBridge> bridge, EmbeddedFileTable files,
               std::filesystem::path downloads_folder);

    const WebViewLoader& loader_;
    std::wstring user_data_folder_;
    std::unique_ptr<ScriptBridge> bridge_;
    EmbeddedFileTable files_;
    std::filesystem::path downloads_folder_;
};

}  // namespace shell::win32
