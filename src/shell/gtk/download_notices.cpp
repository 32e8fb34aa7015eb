#include "shell/gtk/download_notices.h"

#include <string>

#include "shell/gtk/accessible_name.h"
#include "shell/gtk/system_handler.h"

namespace shell::gtk {

namespace {

enum Response { kOpenFile = 1, kShowFolder = 2 };

// Finished notices kept on screen until the user closes them, at most.
constexpr std::size_t kEndedNoticesKept = 3;
constexpr int kNoticeWidth = 480;
constexpr int kMargin = 12;
constexpr const char* kNoticeName = "Sťahovanie";
constexpr const char* kProgressName = "Priebeh sťahovania";

// The type names the bar by it, in the toolkit's language.
void set_type(GtkInfoBar* bar, GtkMessageType type) {
    gtk_info_bar_set_message_type(bar, type);
    set_accessible_name(GTK_WIDGET(bar), kNoticeName);
}

// The toolkit's close button shows only an icon; it lies beside the action area.
void name_close_button(GtkInfoBar* bar) {
    GtkWidget* row = gtk_widget_get_parent(gtk_info_bar_get_action_area(bar));
    GList* children = gtk_container_get_children(GTK_CONTAINER(row));
    for (GList* child = children; child != nullptr; child = child->next) {
        if (GTK_IS_BUTTON(child->data)) {
            set_accessible_name(GTK_WIDGET(child->data),
                                std::string(download::kCloseLabel).c_str());
        }
    }
    g_list_free(children);
}

}  // namespace

DownloadNotices::DownloadNotices() : box_(gtk_box_new(GTK_ORIENTATION_VERTICAL, 6)) {
    g_object_ref_sink(box_);
    gtk_widget_set_halign(box_, GTK_ALIGN_END);
    gtk_widget_set_valign(box_, GTK_ALIGN_END);
    gtk_widget_set_margin_end(box_, kMargin);
    gtk_widget_set_margin_bottom(box_, kMargin);
    gtk_widget_set_size_request(box_, kNoticeWidth, -1);
    gtk_widget_set_no_show_all(box_, TRUE);
}

DownloadNotices::~DownloadNotices() {
    gtk_widget_destroy(box_);
    g_object_unref(box_);
}

DownloadNotices::NoticeId DownloadNotices::add(const std::string& name) {
    drop_oldest_ended();
    const NoticeId id = next_id_++;
    GtkWidget* bar = gtk_info_bar_new();
    set_type(GTK_INFO_BAR(bar), GTK_MESSAGE_INFO);
    gtk_info_bar_set_show_close_button(GTK_INFO_BAR(bar), TRUE);
    name_close_button(GTK_INFO_BAR(bar));
    GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
    GtkWidget* label = gtk_label_new(download::running_text(name, 0, std::nullopt).c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    GtkWidget* progress = gtk_progress_bar_new();
    set_accessible_name(progress, kProgressName);
    gtk_box_pack_start(GTK_BOX(content), label, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(content), progress, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(bar))), content);

    auto& notice = notices_[id] = Notice{this, id, name, bar, label, progress, {}, false};
    g_signal_connect(bar, "response", G_CALLBACK(&DownloadNotices::on_response), &notice);
    gtk_box_pack_start(GTK_BOX(box_), bar, FALSE, FALSE, 0);
    gtk_widget_show_all(bar);
    gtk_widget_show(box_);
    return id;
}

void DownloadNotices::show_progress(NoticeId id, std::uint64_t received,
                                    std::optional<std::uint64_t> total) {
    Notice* notice = find(id);
    if (notice == nullptr || notice->ended) return;
    gtk_label_set_text(GTK_LABEL(notice->label),
                       download::running_text(notice->name, received, total).c_str());
    if (total && *total > 0) {
        gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(notice->progress),
                                      static_cast<double>(received) / static_cast<double>(*total));
    } else {
        gtk_progress_bar_pulse(GTK_PROGRESS_BAR(notice->progress));
    }
}

void DownloadNotices::show_finished(NoticeId id, const std::filesystem::path& file) {
    Notice* notice = find(id);
    if (notice == nullptr) return;
    notice->file = file;
    end(*notice, download::finished_text(file.filename().string()));
    GtkInfoBar* bar = GTK_INFO_BAR(notice->bar);
    gtk_info_bar_add_button(bar, std::string(download::kOpenFileLabel).c_str(), kOpenFile);
    gtk_info_bar_add_button(bar, std::string(download::kShowFolderLabel).c_str(), kShowFolder);
}

void DownloadNotices::show_failed(NoticeId id, download::DownloadFailure failure) {
    Notice* notice = find(id);
    if (notice == nullptr) return;
    set_type(GTK_INFO_BAR(notice->bar), GTK_MESSAGE_ERROR);
    end(*notice, download::failed_text(notice->name, failure));
}

DownloadNotices::Notice* DownloadNotices::find(NoticeId id) {
    const auto found = notices_.find(id);
    return found == notices_.end() ? nullptr : &found->second;
}

void DownloadNotices::end(Notice& notice, const std::string& text) {
    notice.ended = true;
    gtk_label_set_text(GTK_LABEL(notice.label), text.c_str());
    gtk_widget_hide(notice.progress);
    redraw_below();
}

void DownloadNotices::redraw_below() {
    // The web view draws itself; where a notice shrank it must be told to.
    if (GtkWidget* parent = gtk_widget_get_parent(box_)) gtk_widget_queue_draw(parent);
}

void DownloadNotices::remove(NoticeId id) {
    const auto found = notices_.find(id);
    if (found == notices_.end()) return;
    gtk_widget_destroy(found->second.bar);
    notices_.erase(found);
    if (notices_.empty()) gtk_widget_hide(box_);
    redraw_below();
}

void DownloadNotices::drop_oldest_ended() {
    std::size_t ended = 0;
    for (const auto& [id, notice] : notices_) ended += notice.ended ? 1 : 0;
    for (auto it = notices_.begin(); it != notices_.end() && ended >= kEndedNoticesKept;) {
        const auto current = it++;
        if (current->second.ended) {
            remove(current->first);
            --ended;
        }
    }
}

void DownloadNotices::on_response(GtkInfoBar*, int response, gpointer data) {
    auto* notice = static_cast<Notice*>(data);
    switch (response) {
        case kOpenFile:
            open_file(notice->file, notice->bar);
            break;
        case kShowFolder:
            show_in_folder(notice->file, notice->bar);
            break;
        default:
            // Closed: the download goes on without a notice.
            notice->owner->remove(notice->id);
            break;
    }
}

}  // namespace shell::gtk
