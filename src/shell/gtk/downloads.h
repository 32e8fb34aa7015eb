// Every download of a web context: taken only from addresses the core
// accepts, written under a hidden partial name in the user's Downloads
// folder, and moved to the first free name only once complete, so that no
// existing file is ever touched and no partial file carries a final name.
// Partial files a run ended mid-download left are removed at the next start;
// the downloads of a network process that ended fail as any failed one does.
// Each is shown in the notices of the window whose view started it.
// Main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "shell/gtk/download_notices.h"
#include "shell/gtk/glib_ptr.h"
#include "shell/gtk/network_process_watch.h"

namespace shell::gtk {

class Downloads {
public:
    explicit Downloads(WebKitWebContext* context);
    ~Downloads();
    Downloads(const Downloads&) = delete;
    Downloads& operator=(const Downloads&) = delete;

    // Where downloads of that view are shown, until detached.
    void attach(WebKitWebView* view, DownloadNotices& notices);
    void detach(WebKitWebView* view);

private:
    struct Active;

    DownloadNotices* notices_for(const Active& active);
    void decide_destination(Active& active, const char* suggested);
    void finish(Active& active);
    void fail(Active& active, const GError* error);
    void show_progress(Active& active);
    void network_process_ended();

    static void on_started(WebKitWebContext*, WebKitDownload* download, gpointer self);
    static gboolean on_decide_destination(WebKitDownload*, const char* suggested, gpointer active);
    static void on_received_data(WebKitDownload*, guint64 length, gpointer active);
    static void on_failed(WebKitDownload*, GError* error, gpointer active);
    static void on_finished(WebKitDownload*, gpointer active);

    WebKitWebContext* context_;
    std::map<WebKitWebView*, DownloadNotices*> notices_;
    std::map<WebKitDownload*, std::unique_ptr<Active>> active_;
    NetworkProcessWatch network_process_{[this] { network_process_ended(); }};
};

}  // namespace shell::gtk
