// Test code only: the stand-in's download once DownloadStarting has
// returned, as the runtime's documentation describes it: its state,
// interrupt reason, whether it can resume and its result path
// (ICoreWebView2DownloadOperation), and StateChanged raised at every handler
// the program added after each change, with null arguments
// (ICoreWebView2StateChangedEventHandler: "No event args exist and the args
// parameter is set to null").
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "com_object.h"

namespace stand_in {

class DownloadOperation : public ComObject<DownloadOperation, ICoreWebView2DownloadOperationVtbl> {
public:
    // `suggested_path` is where the runtime would put the file.
    DownloadOperation(std::wstring uri, std::wstring suggested_path);
    ~DownloadOperation();
    static bool answers(REFIID iid);

    // Once DownloadStarting has returned: a cancelled download is interrupted
    // with USER_CANCELED (CoreWebView2DownloadStartingEventArgs, Cancel: "the
    // state is changed to Interrupted with interrupt reason UserCanceled");
    // otherwise it goes on at `path`, the ResultFilePath the program left.
    void start(BOOL cancelled, std::wstring path);
    // Writes `content` at the result path, over a file that is there
    // (CoreWebView2DownloadStartingEventArgs, ResultFilePath: "If the path
    // points to an existing file, the file will be overwritten"), and
    // completes. A file that cannot be written interrupts it with FILE_FAILED
    // (COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON).
    void complete(const std::string& content);
    // COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED with `reason`, which covers a
    // pause (USER_PAUSED) as well as a failure; CanResume says `resumable`
    // (COREWEBVIEW2_DOWNLOAD_STATE, Interrupted: "Host can check whether an
    // interrupted download can be resumed with the CanResume property").
    void interrupt(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason, bool resumable);
    // A resumable download in progress again (COREWEBVIEW2_DOWNLOAD_STATE:
    // "Once resumed, a download is in the COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS
    // state").
    void resume();
    // Whether a file is at the result path.
    bool has_file() const;

    const std::wstring uri;
    std::wstring result_path;
    COREWEBVIEW2_DOWNLOAD_STATE state = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
    COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON interrupt_reason =
        COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE;
    BOOL can_resume = FALSE;

private:
    static const ICoreWebView2DownloadOperationVtbl& table();

    void change(COREWEBVIEW2_DOWNLOAD_STATE next, COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason);

    // By registration token.
    std::vector<std::pair<INT64, ICoreWebView2StateChangedEventHandler*>> state_changed_;
    INT64 next_token_ = 1;
};

}  // namespace stand_in
