#include "shell/win32/downloads.h"

#include <cstdio>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "shell/core/download/download_rules.h"
#include "shell/core/download/file_name.h"
#include "shell/core/download/free_name.h"
#include "shell/win32/system_error.h"
#include "shell/win32/wide_string.h"

namespace shell::win32 {

namespace {

// Creates the file at `path` unless something is there already; the runtime
// later writes the download over it.
Result<download::PathTaken> reserve(const std::filesystem::path& path) {
    const HANDLE created = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
            return download::PathTaken::AlreadyThere;
        }
        return fail(win32_error("cannot create " + to_utf8(path.wstring()), error));
    }
    // Only the name is wanted: the empty file is closed again at once.
    const KernelHandle file(created);
    return download::PathTaken::Done;
}

// The same object whichever of its interfaces reached it.
IUnknown* identity(IUnknown* object) {
    ComPtr<IUnknown> unknown;
    object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(unknown.GetAddressOf()));
    // Kept alive by the operation the map holds.
    return unknown.Get();
}

// The name the server or the page suggested, from the runtime's full path.
std::string suggested_name(ICoreWebView2DownloadStartingEventArgs* args) {
    TaskMemString suggested;
    args->get_ResultFilePath(suggested.out());
    const wchar_t* path = suggested.get();
    return to_utf8(std::filesystem::path(path != nullptr ? path : L"").filename().wstring());
}

// The names the program holds for downloads that have not ended. It ends
// through std::exit, which destroys no web view: what is held then is given
// up as the process ends, so no empty file stays under a final name.
class HeldNames {
public:
    ~HeldNames() {
        for (const auto& path : paths_) DeleteFileW(path.c_str());
    }
    void hold(const std::filesystem::path& path) { paths_.insert(path); }
    bool holds(const std::filesystem::path& path) const { return paths_.contains(path); }
    // The runtime's file holds the name now.
    void hand_over(const std::filesystem::path& path) { paths_.erase(path); }
    void give_up(const std::filesystem::path& path) {
        if (paths_.erase(path) > 0) DeleteFileW(path.c_str());
    }

private:
    std::set<std::filesystem::path> paths_;
};

HeldNames& held_names() {
    static HeldNames names;
    return names;
}

}  // namespace

Result<std::unique_ptr<Downloads>> Downloads::follow(ICoreWebView2_4* view,
                                                     std::filesystem::path folder) {
    std::unique_ptr<Downloads> downloads(new Downloads(std::move(folder)));
    VELINOR_TRY(subscribe(view, &ICoreWebView2_4::add_DownloadStarting,
                          IID_ICoreWebView2DownloadStartingEventHandler, downloads->lifeline_,
                          &Downloads::on_download_starting));
    return downloads;
}

Downloads::Downloads(std::filesystem::path folder) : folder_(std::move(folder)) {}

Downloads::~Downloads() {
    // Cancelling may raise StateChanged at once, which then finds nothing.
    const auto left = std::move(active_);
    active_.clear();
    for (const auto& [identity, active] : left) {
        active.operation->Cancel();
        held_names().give_up(active.path);
    }
}

HRESULT Downloads::on_download_starting(ICoreWebView2DownloadStartingEventArgs* args) {
    ComPtr<ICoreWebView2DownloadOperation> operation;
    TaskMemString uri;
    if (FAILED(args->get_DownloadOperation(operation.GetAddressOf())) ||
        FAILED(operation->get_Uri(uri.out())) || !download::accepts_download(uri.utf8())) {
        return args->put_Cancel(TRUE);
    }
    std::error_code ignored;
    std::filesystem::create_directories(folder_, ignored);
    const auto path = download::take_free_name(
        folder_, download::clean_file_name(suggested_name(args)), &reserve);
    if (!path) {
        std::fprintf(stderr, "download not saved: %s\n", path.error().text.c_str());
        return args->put_Cancel(TRUE);
    }
    held_names().hold(*path);
    const HRESULT placed = args->put_ResultFilePath(path->c_str());
    const auto followed = subscribe(
        operation.Get(), &ICoreWebView2DownloadOperation::add_StateChanged,
        IID_ICoreWebView2StateChangedEventHandler, lifeline_, &Downloads::on_state_changed);
    if (FAILED(placed) || !followed) {
        held_names().give_up(*path);
        return args->put_Cancel(TRUE);
    }
    IUnknown* key = identity(operation.Get());
    active_.emplace(key, Active{std::move(operation), *path});
    return S_OK;
}

HRESULT Downloads::on_state_changed(ICoreWebView2DownloadOperation* operation, IUnknown*) {
    const auto found = active_.find(identity(operation));
    COREWEBVIEW2_DOWNLOAD_STATE state{};
    if (found == active_.end() || FAILED(operation->get_State(&state))) return S_OK;
    const std::filesystem::path path = found->second.path;
    switch (state) {
        case COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED:
            held_names().hand_over(path);
            active_.erase(found);
            break;
        case COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED: {
            held_names().give_up(path);
            BOOL resumable = FALSE;
            operation->get_CanResume(&resumable);
            if (resumable == FALSE) active_.erase(found);
            break;
        }
        case COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS:
            // Resumed: it goes on only under a name the program holds again.
            if (!held_names().holds(path)) {
                const auto taken = reserve(path);
                if (taken && *taken == download::PathTaken::Done) {
                    held_names().hold(path);
                } else {
                    operation->Cancel();
                }
            }
            break;
    }
    return S_OK;
}

}  // namespace shell::win32
