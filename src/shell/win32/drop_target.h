// The window's own drop target: lists of files dragged over or dropped on the
// window become its drag-and-drop events; anything else is not accepted and
// raises nothing. The page never sees either.
#pragma once

#include <windows.h>
// After the base header it relies on.
#include <oleidl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/core/api/window.h"
#include "shell/win32/com_object.h"

namespace shell::win32 {

class DropTarget final : public ComObject<DropTarget, IDropTarget> {
public:
    using Report = std::function<void(WindowEvent event)>;

    DropTarget(HWND window, Report report);

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point,
                                        DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point,
                                   DWORD* effect) override;

private:
    friend class ComObject<DropTarget, IDropTarget>;
    ~DropTarget() = default;

    PhysicalPosition client_position(POINTL point) const;

    HWND window_;
    Report report_;
    bool files_ = false;  // the drag in progress carries a file list
};

// A window's drop target, registered for as long as this lives.
class DropRegistration final {
public:
    // Null when the system refuses the registration.
    static std::unique_ptr<DropRegistration> register_on(HWND window, DropTarget::Report report);
    ~DropRegistration();
    DropRegistration(const DropRegistration&) = delete;
    DropRegistration& operator=(const DropRegistration&) = delete;

private:
    explicit DropRegistration(HWND window) : window_(window) {}

    HWND window_;
};

}  // namespace shell::win32
