// Test code only: the stand-in's web view and its settings. It keeps what
// the program asks of it (settings, scripts, filters, the pages it loads and
// the messages it posts) and raises events to the handlers the program
// registers, when a step asks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "com_object.h"
#include "event_args.h"

namespace stand_in {

class Settings : public ComObject<Settings, ICoreWebView2SettingsVtbl> {
public:
    Settings();
    static bool answers(REFIID iid);

    // The runtime's defaults.
    BOOL dev_tools = TRUE;
    BOOL host_objects = TRUE;
    BOOL web_messages = TRUE;

private:
    static const ICoreWebView2SettingsVtbl& table();
};

class WebView : public ComObject<WebView, ICoreWebView2_4Vtbl> {
public:
    WebView();
    ~WebView();
    static bool answers(REFIID iid);

    // True when the program's handler let the navigation go on; the main
    // frame's when `main_frame`, else a frame's.
    bool raise_navigation(const std::wstring& uri, bool main_frame);
    // What the program set on the request; the caller releases it.
    NewWindowRequestedArgs* raise_new_window(const std::wstring& uri);
    // What the program set on the download, which then goes on (or is
    // interrupted, when cancelled) as the handler left it; the caller
    // releases it.
    DownloadStartingArgs* raise_download(const std::wstring& uri,
                                         const std::wstring& suggested_path);
    // The program's answer, or null; the caller releases it.
    WebResourceRequestedArgs* raise_resource_request(const std::wstring& uri);
    // The messages the program posted back while handling this one.
    std::vector<std::wstring> raise_message(const std::wstring& source,
                                            const std::wstring& message);
    // The invocation key in the bridge script the program added, if any.
    std::optional<std::wstring> bridge_key() const;

    Settings* const settings;
    std::vector<std::wstring> navigations;
    std::vector<std::wstring> scripts;
    std::vector<std::wstring> resource_filters;
    std::vector<std::wstring> posted;

    ICoreWebView2NavigationStartingEventHandler* navigation_starting = nullptr;
    ICoreWebView2NavigationStartingEventHandler* frame_navigation_starting = nullptr;
    ICoreWebView2NewWindowRequestedEventHandler* new_window_requested = nullptr;
    ICoreWebView2WebResourceRequestedEventHandler* web_resource_requested = nullptr;
    ICoreWebView2WebMessageReceivedEventHandler* web_message_received = nullptr;
    ICoreWebView2DownloadStartingEventHandler* download_starting = nullptr;

private:
    static const ICoreWebView2_4Vtbl& table();
};

}  // namespace stand_in
