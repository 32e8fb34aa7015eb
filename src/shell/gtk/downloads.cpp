#include "shell/gtk/downloads.h"

#include <fcntl.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>

#include "shell/core/download/download_rules.h"
#include "shell/core/download/file_name.h"
#include "shell/gtk/file_placement.h"

namespace shell::gtk {

namespace {

// What the engine adds to a download's destination while it writes it.
constexpr std::string_view kEngineSuffix = ".wkdownload";

// Progress is redrawn at most this often.
constexpr gint64 kProgressIntervalUs = 100 * 1000;

std::filesystem::path downloads_folder() {
    const char* configured = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    return download::downloads_folder(
        configured != nullptr ? std::optional<std::filesystem::path>(configured) : std::nullopt,
        g_get_home_dir());
}

// A hidden name in the folder, taken by creating the file, so that no one
// else's file ever gets it and only ever this download's is removed. Absent
// when the folder takes no file.
std::optional<std::filesystem::path> take_partial_path(const std::filesystem::path& folder,
                                                       const std::string& name) {
    while (true) {
        char tag[download::kPartialTagLength + 1];
        std::snprintf(tag, sizeof tag, "%08x", g_random_int());
        auto path = folder / download::partial_name(name, tag);
        const int file = g_open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (file >= 0) {
            g_close(file, nullptr);
            return path;
        }
        if (errno != EEXIST) return std::nullopt;
    }
}

// Partial files an earlier run left when it was ended mid-download, and the
// engine's own file beside each: only names the program gives, only files.
void remove_leftover_partials(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        if (name.ends_with(kEngineSuffix)) name.resize(name.size() - kEngineSuffix.size());
        std::error_code status_error;
        if (download::is_partial_name(name) &&
            entry.symlink_status(status_error).type() == std::filesystem::file_type::regular) {
            g_unlink(entry.path().c_str());
        }
    }
}

std::optional<std::uint64_t> announced_length(WebKitDownload* download) {
    WebKitURIResponse* response = webkit_download_get_response(download);
    const guint64 length =
        response != nullptr ? webkit_uri_response_get_content_length(response) : 0;
    return length > 0 ? std::optional<std::uint64_t>(length) : std::nullopt;
}

download::DownloadFailure failure_of(const GError* error) {
    if (error != nullptr && error->domain == WEBKIT_DOWNLOAD_ERROR) {
        switch (error->code) {
            case WEBKIT_DOWNLOAD_ERROR_NETWORK:
                return download::DownloadFailure::Network;
            case WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER:
                return download::DownloadFailure::Cancelled;
            case WEBKIT_DOWNLOAD_ERROR_DESTINATION:
                return download::DownloadFailure::Destination;
            default:
                break;
        }
    }
    return download::DownloadFailure::Other;
}

}  // namespace

struct Downloads::Active {
    Downloads* owner;
    GObjectPtr<WebKitDownload> download;
    std::filesystem::path folder;
    std::string name;
    std::filesystem::path partial;  // empty until the destination is chosen
    std::optional<DownloadNotices::NoticeId> notice;
    // The view that started it: the engine forgets it once its network process is gone.
    WebKitWebView* view = nullptr;
    bool failed = false;
    gint64 last_progress = 0;
    LoopSource late_progress;
};

Downloads::Downloads(WebKitWebContext* context) : context_(context) {
    // Before any download of this run starts.
    remove_leftover_partials(downloads_folder());
    g_signal_connect(context_, "download-started", G_CALLBACK(&Downloads::on_started), this);
}

Downloads::~Downloads() {
    g_signal_handlers_disconnect_by_data(context_, this);
    for (auto& [download, active] : active_) {
        g_signal_handlers_disconnect_by_data(download, active.get());
        webkit_download_cancel(download);
        if (!active->partial.empty()) g_unlink(active->partial.c_str());
    }
}

void Downloads::attach(WebKitWebView* view, DownloadNotices& notices) { notices_[view] = &notices; }

void Downloads::detach(WebKitWebView* view) { notices_.erase(view); }

DownloadNotices* Downloads::notices_for(const Active& active) {
    const auto found = notices_.find(active.view);
    return found == notices_.end() ? nullptr : found->second;
}

void Downloads::on_started(WebKitWebContext*, WebKitDownload* download, gpointer self) {
    auto* downloads = static_cast<Downloads*>(self);
    const char* address = webkit_uri_request_get_uri(webkit_download_get_request(download));
    if (address == nullptr || !download::accepts_download(address)) {
        webkit_download_cancel(download);
        return;
    }
    downloads->network_process_.watch();
    auto active = std::make_unique<Active>();
    active->owner = downloads;
    active->download = retain(download);
    Active* data = active.get();
    downloads->active_[download] = std::move(active);
    g_signal_connect(download, "decide-destination", G_CALLBACK(&Downloads::on_decide_destination),
                     data);
    g_signal_connect(download, "received-data", G_CALLBACK(&Downloads::on_received_data), data);
    g_signal_connect(download, "failed", G_CALLBACK(&Downloads::on_failed), data);
    g_signal_connect(download, "finished", G_CALLBACK(&Downloads::on_finished), data);
}

void Downloads::decide_destination(Active& active, const char* suggested) {
    active.name = download::clean_file_name(suggested != nullptr ? suggested : "");
    active.view = webkit_download_get_web_view(active.download.get());
    DownloadNotices* notices = notices_for(active);
    if (notices != nullptr) active.notice = notices->add(active.name);
    active.folder = downloads_folder();
    std::optional<std::filesystem::path> partial;
    if (g_mkdir_with_parents(active.folder.c_str(), 0700) == 0) {
        partial = take_partial_path(active.folder, active.name);
    }
    if (!partial) {
        // Cancelling reports the failure; the reason shown is the folder's.
        if (notices != nullptr)
            notices->show_failed(*active.notice, download::DownloadFailure::Destination);
        active.notice.reset();
        webkit_download_cancel(active.download.get());
        return;
    }
    active.partial = std::move(*partial);
    // The only file the engine may write over is the one just taken for it.
    webkit_download_set_allow_overwrite(active.download.get(), TRUE);
    webkit_download_set_destination(active.download.get(), active.partial.c_str());
}

void Downloads::finish(Active& active) {
    if (!download::is_complete(webkit_download_get_received_data_length(active.download.get()),
                               announced_length(active.download.get()))) {
        const GError cut_off{WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_NETWORK,
                             const_cast<char*>("the connection ended early")};
        return fail(active, &cut_off);
    }
    DownloadNotices* notices = active.notice ? notices_for(active) : nullptr;
    auto placed = place_without_replacing(active.partial, active.folder, active.name);
    if (!placed) {
        std::fprintf(stderr, "download not saved: %s\n", placed.error().text.c_str());
        g_unlink(active.partial.c_str());
        if (notices != nullptr)
            notices->show_failed(*active.notice, download::DownloadFailure::Destination);
        return;
    }
    if (notices != nullptr) notices->show_finished(*active.notice, *placed);
}

void Downloads::fail(Active& active, const GError* error) {
    active.failed = true;
    // Only the partial files are ever removed; the engine may have done so already.
    if (!active.partial.empty()) {
        g_unlink(active.partial.c_str());
        g_unlink((active.partial.string() + std::string(kEngineSuffix)).c_str());
    }
    DownloadNotices* notices = active.notice ? notices_for(active) : nullptr;
    if (notices != nullptr) notices->show_failed(*active.notice, failure_of(error));
}

void Downloads::network_process_ended() {
    // The engine says nothing of them: each fails as one cut off does. They
    // are not cancelled: the engine's side of each went with the process,
    // and cancelling one then takes the program down with it.
    const GError gone{WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_NETWORK,
                      const_cast<char*>("the network process ended")};
    auto ended = std::exchange(active_, {});
    for (auto& [download, active] : ended) {
        g_signal_handlers_disconnect_by_data(download, active.get());
        fail(*active, &gone);
    }
}

gboolean Downloads::on_decide_destination(WebKitDownload*, const char* suggested, gpointer data) {
    auto* active = static_cast<Active*>(data);
    active->owner->decide_destination(*active, suggested);
    return TRUE;
}

void Downloads::on_received_data(WebKitDownload*, guint64, gpointer data) {
    auto* active = static_cast<Active*>(data);
    if (!active->notice || active->late_progress.armed()) return;
    const gint64 since = g_get_monotonic_time() - active->last_progress;
    if (since >= kProgressIntervalUs) return active->owner->show_progress(*active);
    // Drawn once the interval is over, so that the last data to come is shown too.
    active->late_progress.arm_after(
        std::chrono::milliseconds((kProgressIntervalUs - since) / 1000 + 1), [active] {
            active->owner->show_progress(*active);
            return G_SOURCE_REMOVE;
        });
}

void Downloads::show_progress(Active& active) {
    active.last_progress = g_get_monotonic_time();
    DownloadNotices* notices = notices_for(active);
    if (notices == nullptr || !active.notice) return;
    notices->show_progress(*active.notice,
                           webkit_download_get_received_data_length(active.download.get()),
                           announced_length(active.download.get()));
}

void Downloads::on_failed(WebKitDownload*, GError* error, gpointer data) {
    auto* active = static_cast<Active*>(data);
    active->owner->fail(*active, error);
}

void Downloads::on_finished(WebKitDownload* download, gpointer data) {
    auto* active = static_cast<Active*>(data);
    Downloads* owner = active->owner;
    if (!active->failed) owner->finish(*active);
    g_signal_handlers_disconnect_by_data(download, active);
    owner->active_.erase(download);
}

}  // namespace shell::gtk
