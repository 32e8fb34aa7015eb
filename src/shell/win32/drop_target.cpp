#include "shell/win32/drop_target.h"

#include <shellapi.h>

#include <memory>
#include <optional>

#include "shell/win32/wide_string.h"
#include "shell/win32/win32_ptr.h"

namespace shell::win32 {

namespace {

struct MediumRelease {
    void operator()(STGMEDIUM* medium) const { ReleaseStgMedium(medium); }
};
struct MemoryUnlock {
    void operator()(HGLOBAL memory) const { GlobalUnlock(memory); }
};

std::vector<std::string> listed_paths(HDROP drop) {
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        paths.push_back(to_utf8(path));
    }
    return paths;
}

// The full paths of a dragged file list, or nothing for any other content.
std::optional<std::vector<std::string>> file_paths(IDataObject* data) {
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (data == nullptr || FAILED(data->GetData(&format, &medium))) return std::nullopt;
    const std::unique_ptr<STGMEDIUM, MediumRelease> release(&medium);
    auto* drop = static_cast<HDROP>(GlobalLock(medium.hGlobal));
    if (drop == nullptr) return std::vector<std::string>{};
    const std::unique_ptr<void, MemoryUnlock> unlock(medium.hGlobal);
    return listed_paths(drop);
}

}  // namespace

DropTarget::DropTarget(HWND window, Report report)
    : ComObject(IID_IDropTarget), window_(window), report_(std::move(report)) {}

HRESULT STDMETHODCALLTYPE DropTarget::DragEnter(IDataObject* data, DWORD, POINTL point,
                                                DWORD* effect) {
    auto paths = file_paths(data);
    files_ = paths.has_value();
    *effect = files_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    if (files_) {
        report_(DragDrop{DragDrop::Kind::Enter, std::move(*paths), client_position(point)});
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTarget::DragOver(DWORD, POINTL point, DWORD* effect) {
    *effect = files_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    if (files_) report_(DragDrop{DragDrop::Kind::Over, {}, client_position(point)});
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTarget::DragLeave() {
    if (files_) report_(DragDrop{DragDrop::Kind::Leave, {}, {}});
    files_ = false;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTarget::Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
    auto paths = files_ ? file_paths(data) : std::nullopt;
    files_ = false;
    *effect = paths ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    if (paths) report_(DragDrop{DragDrop::Kind::Drop, std::move(*paths), client_position(point)});
    return S_OK;
}

std::unique_ptr<DropRegistration> DropRegistration::register_on(HWND window,
                                                                DropTarget::Report report) {
    ComPtr<DropTarget> target;
    target.Attach(new DropTarget(window, std::move(report)));
    // The system holds its own reference from here on.
    if (FAILED(RegisterDragDrop(window, target.Get()))) return nullptr;
    return std::unique_ptr<DropRegistration>(new DropRegistration(window));
}

DropRegistration::~DropRegistration() { RevokeDragDrop(window_); }

PhysicalPosition DropTarget::client_position(POINTL point) const {
    POINT client{point.x, point.y};
    ScreenToClient(window_, &client);
    return {client.x, client.y};
}

}  // namespace shell::win32
