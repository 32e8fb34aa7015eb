// The downloads of a web view: taken only from addresses the core accepts,
// each into the first free name in the user's Downloads folder, which the
// program creates itself before the runtime is told to write there, so that
// no file of the user's is ever replaced. A download that is interrupted,
// or has not ended when the program does, gives its name up again, so
// nothing is left under it; one that resumes goes on only once the program
// holds the name again. Main thread only.
#pragma once

#include <windows.h>
// After the base header it relies on.
#include <WebView2.h>

#include <filesystem>
#include <map>
#include <memory>

#include "shell/win32/event_subscription.h"

namespace shell::win32 {

class Downloads {
public:
    // Follows `view`'s downloads into `folder` while it lives; those still
    // running then are cancelled and their names given up.
    static Result<std::unique_ptr<Downloads>> follow(ICoreWebView2_4* view,
                                                     std::filesystem::path folder);
    ~Downloads();
    Downloads(const Downloads&) = delete;
    Downloads& operator=(const Downloads&) = delete;

private:
    struct Active {
        ComPtr<ICoreWebView2DownloadOperation> operation;
        std::filesystem::path path;
    };

    explicit Downloads(std::filesystem::path folder);

    HRESULT on_download_starting(ICoreWebView2DownloadStartingEventArgs* args);
    HRESULT on_state_changed(ICoreWebView2DownloadOperation* operation, IUnknown*);

    std::filesystem::path folder_;
    // By the operation's COM identity.
    std::map<IUnknown*, Active> active_;
    Lifeline<Downloads> lifeline_{this};
};

}  // namespace shell::win32
