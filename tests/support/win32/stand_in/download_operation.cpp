/*
 * Models one download as a small state machine: it is in progress from construction, ends
 * completed or interrupted, and goes back to in progress only while can_resume is set. start()
 * comes first, because it settles the path that complete() writes to. Each move passes through
 * change(), which stores the state and reason and then calls the registered handlers, oldest
 * first. A request that does not fit the present state returns without a change and without
 * calling a handler. The program's own Cancel takes the same path.
 */
#include "download_operation.h"

#include "text.h"

namespace stand_in {

DownloadOperation::DownloadOperation(std::wstring uri_, std::wstring suggested_path)
    : ComObject(table()), uri(std::move(uri_)), result_path(std::move(suggested_path)) {}

DownloadOperation::~DownloadOperation() {
    // Gives back the references add_StateChanged took for handlers that were not removed.
    for (auto& [token, handler] : state_changed_) handler->lpVtbl->Release(handler);
}

bool DownloadOperation::answers(REFIID iid) {
    return IsEqualIID(iid, IID_ICoreWebView2DownloadOperation);
}

void DownloadOperation::start(BOOL cancelled, std::wstring path) {
    // can_resume is still FALSE here, so a download cancelled at the start can be neither resumed
    // nor cancelled again. One that goes on raises no event, as it was in progress already.
    if (cancelled != FALSE) {
        change(COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED,
               COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED);
        return;
    }
    result_path = std::move(path);
}

void DownloadOperation::complete(const std::string& content) {
    // A download interrupted or cancelled earlier writes no file.
    if (state != COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS) return;
    const HANDLE file = CreateFileW(result_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    // The size is compared because a write can succeed with fewer bytes than asked. Empty content
    // passes too: 0 written equals a size of 0, so the download completes with an empty file.
    const bool done =
        file != INVALID_HANDLE_VALUE &&
        WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
        written == content.size();
    // The file was opened without sharing, so it must be closed before change() runs the handlers,
    // or a handler that opens or moves the finished file would be refused.
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (!done) {
        // The state is still in progress at this point, which interrupt() requires.
        interrupt(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_FAILED, false);
        return;
    }
    change(COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED, COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE);
}

void DownloadOperation::interrupt(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason, bool resumable) {
    if (state != COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS) return;
    // Set before change(), since a handler may ask get_CanResume while it is being called.
    can_resume = resumable ? TRUE : FALSE;
    change(COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED, reason);
}

void DownloadOperation::resume() {
    if (state != COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED || can_resume == FALSE) return;
    can_resume = FALSE;
    change(COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS, COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE);
}

bool DownloadOperation::has_file() const {
    return GetFileAttributesW(result_path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void DownloadOperation::change(COREWEBVIEW2_DOWNLOAD_STATE next,
                               COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason) {
    // Stored before any handler runs: the event carries no arguments, so a handler learns what
    // happened by reading the state back from this object.
    state = next;
    interrupt_reason = reason;
    // A handler may remove itself, or add another, while it runs.
    const auto handlers = state_changed_;
    // All references are taken before the first call. If handler A removes handler B, the list's
    // reference to B goes, and without this one the copy could point at a deleted object. B is
    // still called this time, while a handler added meanwhile waits for the next change.
    for (const auto& [token, handler] : handlers) handler->lpVtbl->AddRef(handler);
    for (const auto& [token, handler] : handlers) {
        handler->lpVtbl->Invoke(handler, as<ICoreWebView2DownloadOperation>(), nullptr);
        handler->lpVtbl->Release(handler);
    }
}

const ICoreWebView2DownloadOperationVtbl& DownloadOperation::table() {
    using Self = ICoreWebView2DownloadOperation;
    static const auto table = [] {
        auto t = base_table();
        t.get_Uri = [](Self* me, LPWSTR* uri) -> HRESULT {
            *uri = task_string(self(me)->uri);
            return S_OK;
        };
        t.get_ResultFilePath = [](Self* me, LPWSTR* path) -> HRESULT {
            *path = task_string(self(me)->result_path);
            return S_OK;
        };
        t.get_State = [](Self* me, COREWEBVIEW2_DOWNLOAD_STATE* state) -> HRESULT {
            *state = self(me)->state;
            return S_OK;
        };
        t.get_InterruptReason = [](Self* me,
                                   COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON* reason) -> HRESULT {
            *reason = self(me)->interrupt_reason;
            return S_OK;
        };
        t.get_CanResume = [](Self* me, BOOL* resumable) -> HRESULT {
            *resumable = self(me)->can_resume;
            return S_OK;
        };
        t.add_StateChanged = [](Self* me, ICoreWebView2StateChangedEventHandler* handler,
                                EventRegistrationToken* token) -> HRESULT {
            if (handler == nullptr || token == nullptr) return E_INVALIDARG;
            handler->lpVtbl->AddRef(handler);
            // Tokens count up from 1 and are not reused: after two handlers, removing token 1 and
            // adding another gives 3, so an old token cannot remove a newer handler.
            token->value = self(me)->next_token_++;
            self(me)->state_changed_.emplace_back(token->value, handler);
            return S_OK;
        };
        t.remove_StateChanged = [](Self* me, EventRegistrationToken token) -> HRESULT {
            auto& handlers = self(me)->state_changed_;
            for (auto it = handlers.begin(); it != handlers.end(); ++it) {
                if (it->first != token.value) continue;
                // Released before the entry with its pointer is erased. Erasing ends the usable
                // life of the iterator, hence the break; a token that is not found changes nothing
                // and still gives S_OK.
                it->second->lpVtbl->Release(it->second);
                handlers.erase(it);
                break;
            }
            return S_OK;
        };
        // ICoreWebView2DownloadOperation, Cancel: "Cancels the download", which
        // ends interrupted with USER_CANCELED (COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON);
        // a download that completed or cannot resume has nothing left to cancel.
        t.Cancel = [](Self* me) -> HRESULT {
            auto* download = self(me);
            const bool running = download->state == COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS ||
                                 (download->state == COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED &&
                                  download->can_resume != FALSE);
            if (running) {
                // Without this the cancelled download would still count as resumable, and a second
                // Cancel would raise StateChanged again.
                download->can_resume = FALSE;
                download->change(COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED,
                                 COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED);
            }
            return S_OK;
        };
        return t;
    }();
    return table;
}

}  // namespace stand_in
