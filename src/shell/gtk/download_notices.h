// The notices a window shows over its web view, one per download, in
// Slovak: the file's name and how far it got, then done or failed with the
// reason; a finished one offers to open the file or show it in its folder.
// Non-modal: the page stays usable, and each notice can be closed.
// Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "shell/core/download/download_notice.h"

namespace shell::gtk {

class DownloadNotices {
public:
    using NoticeId = unsigned;

    DownloadNotices();
    ~DownloadNotices();
    DownloadNotices(const DownloadNotices&) = delete;
    DownloadNotices& operator=(const DownloadNotices&) = delete;

    // The area to lay over the web view; the notices own no other widget.
    GtkWidget* widget() const { return box_; }

    NoticeId add(const std::string& name);
    // Updates for a notice the user closed are dropped.
    void show_progress(NoticeId id, std::uint64_t received, std::optional<std::uint64_t> total);
    void show_finished(NoticeId id, const std::filesystem::path& file);
    void show_failed(NoticeId id, download::DownloadFailure failure);

private:
    struct Notice {
        DownloadNotices* owner;
        NoticeId id;
        std::string name;
        GtkWidget* bar;
        GtkWidget* label;
        GtkWidget* progress;
        std::filesystem::path file;  // once finished
        bool ended = false;
    };

    Notice* find(NoticeId id);
    void end(Notice& notice, const std::string& text);
    void remove(NoticeId id);
    void redraw_below();
    void drop_oldest_ended();

    static void on_response(GtkInfoBar*, int response, gpointer notice);

    GtkWidget* box_;
    NoticeId next_id_ = 1;
    std::map<NoticeId, Notice> notices_;
};

}  // namespace shell::gtk
