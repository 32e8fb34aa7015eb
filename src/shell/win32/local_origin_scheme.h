// The application's local origin in a web view: requests to its https host
// are answered from the embedded file table, never from the network or the
// file system. Main thread only.
#pragma once

#include <windows.h>
// After the base header it relies on.
#include <WebView2.h>

#include <memory>

#include "shell/core/assets/embedded_file_table.h"
#include "shell/win32/event_subscription.h"

namespace shell::win32 {

class LocalOriginScheme {
public:
    // Answers `view`'s requests to the local origin while it lives; the
    // environment makes the responses. The table must outlive it.
    static Result<std::unique_ptr<LocalOriginScheme>> serve(
        ICoreWebView2* view, ComPtr<ICoreWebView2Environment> environment,
        const EmbeddedFileTable& table);
    LocalOriginScheme(const LocalOriginScheme&) = delete;
    LocalOriginScheme& operator=(const LocalOriginScheme&) = delete;

private:
    LocalOriginScheme(ComPtr<ICoreWebView2Environment> environment, const EmbeddedFileTable& table);

    HRESULT on_request(ICoreWebView2* view, ICoreWebView2WebResourceRequestedEventArgs* args);

    ComPtr<ICoreWebView2Environment> environment_;
    const EmbeddedFileTable& table_;
    Lifeline<LocalOriginScheme> lifeline_{this};
};

}  // namespace shell::win32
