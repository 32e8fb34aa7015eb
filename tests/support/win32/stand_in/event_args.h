// Test code only: what the stand-in hands the program's event handlers, and
// the response the program builds for a web resource request. Each keeps
// what the program set on it for the step that raised the event to log.
#pragma once

#include <string>

#include "com_object.h"
#include "download_operation.h"

namespace stand_in {

// One hop of a navigation: "Redirects also raise this event, and the
// navigation ID is the same as the original one" (ICoreWebView2,
// add_NavigationStarting), IsRedirected telling them apart.
struct Hop {
    std::wstring uri;
    UINT64 navigation_id = 0;
    bool user = false;
    bool redirected = false;
};

class NavigationStartingArgs
    : public ComObject<NavigationStartingArgs, ICoreWebView2NavigationStartingEventArgsVtbl> {
public:
    explicit NavigationStartingArgs(Hop hop);
    static bool answers(REFIID iid);

    const Hop hop;
    BOOL cancel = FALSE;

private:
    static const ICoreWebView2NavigationStartingEventArgsVtbl& table();
};

// How a navigation ended (ICoreWebView2NavigationCompletedEventArgs): FALSE
// "if the load for the navigation did not reach the expected completion for
// any reason", the app's cancelling included, and a failure's status may
// well be UNKNOWN. The HTTP status code is the answer's, 0 where none came
// (ICoreWebView2NavigationCompletedEventArgs2).
class NavigationCompletedArgs
    : public ComObject<NavigationCompletedArgs, ICoreWebView2NavigationCompletedEventArgs2Vtbl> {
public:
    NavigationCompletedArgs(UINT64 navigation_id, bool success,
                            COREWEBVIEW2_WEB_ERROR_STATUS status, int http_status);
    static bool answers(REFIID iid);

    const UINT64 navigation_id;
    const bool success;
    const COREWEBVIEW2_WEB_ERROR_STATUS status;  // UNKNOWN with success
    const int http_status;

private:
    static const ICoreWebView2NavigationCompletedEventArgs2Vtbl& table();
};

class WebResourceResponse
    : public ComObject<WebResourceResponse, ICoreWebView2WebResourceResponseVtbl> {
public:
    WebResourceResponse(IStream* content, int status, std::wstring reason, std::wstring headers);
    ~WebResourceResponse();
    static bool answers(REFIID iid);

    IStream* const content;
    const int status;
    const std::wstring reason;
    // As the program gave them: "Name: value" lines, each ended by CR LF.
    const std::wstring headers;

private:
    static const ICoreWebView2WebResourceResponseVtbl& table();
};

class WebResourceRequest
    : public ComObject<WebResourceRequest, ICoreWebView2WebResourceRequestVtbl> {
public:
    explicit WebResourceRequest(std::wstring uri);
    static bool answers(REFIID iid);

    const std::wstring uri;

private:
    static const ICoreWebView2WebResourceRequestVtbl& table();
};

class WebResourceRequestedArgs
    : public ComObject<WebResourceRequestedArgs, ICoreWebView2WebResourceRequestedEventArgsVtbl> {
public:
    explicit WebResourceRequestedArgs(std::wstring uri);
    ~WebResourceRequestedArgs();
    static bool answers(REFIID iid);

    WebResourceRequest* const request;
    // Null until the program answers.
    WebResourceResponse* response = nullptr;

private:
    static const ICoreWebView2WebResourceRequestedEventArgsVtbl& table();
};

class WebMessageReceivedArgs
    : public ComObject<WebMessageReceivedArgs, ICoreWebView2WebMessageReceivedEventArgsVtbl> {
public:
    WebMessageReceivedArgs(std::wstring source, std::wstring message);
    static bool answers(REFIID iid);

    const std::wstring source;
    const std::wstring message;

private:
    static const ICoreWebView2WebMessageReceivedEventArgsVtbl& table();
};

class NewWindowRequestedArgs
    : public ComObject<NewWindowRequestedArgs, ICoreWebView2NewWindowRequestedEventArgsVtbl> {
public:
    explicit NewWindowRequestedArgs(std::wstring uri);
    static bool answers(REFIID iid);

    const std::wstring uri;
    BOOL handled = FALSE;

private:
    static const ICoreWebView2NewWindowRequestedEventArgsVtbl& table();
};

// ICoreWebView2ProcessFailedEventArgs2: the kind, and the reason the
// "Handling process-related events" page gives for it (Unresponsive for an
// unresponsive page, another for a process that exited).
class ProcessFailedArgs
    : public ComObject<ProcessFailedArgs, ICoreWebView2ProcessFailedEventArgs2Vtbl> {
public:
    explicit ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind);
    static bool answers(REFIID iid);

    const COREWEBVIEW2_PROCESS_FAILED_KIND kind;

private:
    static const ICoreWebView2ProcessFailedEventArgs2Vtbl& table();
};

// A new document at the view's source (ICoreWebView2SourceChangedEventArgs).
class SourceChangedArgs
    : public ComObject<SourceChangedArgs, ICoreWebView2SourceChangedEventArgsVtbl> {
public:
    SourceChangedArgs();
    static bool answers(REFIID iid);

private:
    static const ICoreWebView2SourceChangedEventArgsVtbl& table();
};

// A new document starts loading (ICoreWebView2, add_ContentLoading: not for
// a same-page navigation, which the stand-in never plays).
class ContentLoadingArgs
    : public ComObject<ContentLoadingArgs, ICoreWebView2ContentLoadingEventArgsVtbl> {
public:
    explicit ContentLoadingArgs(UINT64 navigation_id);
    static bool answers(REFIID iid);

    const UINT64 navigation_id;

private:
    static const ICoreWebView2ContentLoadingEventArgsVtbl& table();
};

class DownloadStartingArgs
    : public ComObject<DownloadStartingArgs, ICoreWebView2DownloadStartingEventArgsVtbl> {
public:
    // `suggested_path` is where the runtime would put the file.
    DownloadStartingArgs(std::wstring uri, std::wstring suggested_path);
    ~DownloadStartingArgs();
    static bool answers(REFIID iid);

    DownloadOperation* const operation;
    BOOL cancel = FALSE;
    std::wstring result_path;

private:
    static const ICoreWebView2DownloadStartingEventArgsVtbl& table();
};

}  // namespace stand_in
