// What every web view of the program shares: the runtime's loader, the user
// data folder, the gate with its invocation key and bridge script, the
// embedded files of the local origin and the downloads folder. Started once,
// after the instance is claimed. Main thread only.
#pragma once

#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>

#include "shell/core/acl/gate.h"
#include "shell/core/assets/embedded_file_table.h"
#include "shell/core/context/context.h"
#include "shell/win32/web_view_loader.h"

namespace shell::win32 {

class WebEngine {
public:
    static Result<std::unique_ptr<WebEngine>> start(const WebViewLoader& loader,
                                                    const std::string& identifier, WebStartup web);

    const WebViewLoader& loader() const { return loader_; }
    // %LOCALAPPDATA%\<identifier>
    const std::wstring& user_data_folder() const { return user_data_folder_; }
    Gate& gate() { return gate_; }
    const std::string& bridge_script() const { return bridge_script_; }
    const EmbeddedFileTable& embedded_files() const { return embedded_files_; }
    const std::filesystem::path& downloads_folder() const { return downloads_folder_; }

private:
    WebEngine(const WebViewLoader& loader, std::wstring user_data_folder, InvocationKey key,
              WebStartup web, std::filesystem::path downloads_folder);

    const WebViewLoader& loader_;
    std::wstring user_data_folder_;
    std::string bridge_script_;
    Gate gate_;
    EmbeddedFileTable embedded_files_;
    std::filesystem::path downloads_folder_;
};

}  // namespace shell::win32
