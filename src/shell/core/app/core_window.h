// A window as the program sees it: its label, its handlers, and the native
// window that does the work. Owned by the application core's registry.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/core/app/platform.h"

namespace shell {

class CoreWindow final : public Window, public NativeWindowSink {
public:
    using GoneCallback = std::function<void(const std::string& label)>;
    using QuitCallback = std::function<void()>;

    CoreWindow(std::string label, GoneCallback on_gone, QuitCallback on_quit);
    CoreWindow(const CoreWindow&) = delete;
    CoreWindow& operator=(const CoreWindow&) = delete;

    void attach(std::unique_ptr<NativeWindow> native) { native_ = std::move(native); }

    const std::string& label() const override { return label_; }
    Status show() override;
    Status unminimize() override;
    Status set_focus() override;
    Status hide() override;
    Status minimize() override;
    void on_window_event(WindowEventHandler handler) override;

    void window_event(WindowEvent& event) override;
    void quit_requested() override;
    void window_destroyed() override;

    // Exit clean-up: hides the window and lets go of the handlers, which may
    // hold handles to this window.
    void close_for_exit();
    // The native window goes now; the window is gone from then on.
    void release_native();

private:
    NativeWindow* live_native() const;

    std::string label_;
    GoneCallback on_gone_;
    QuitCallback on_quit_;
    std::unique_ptr<NativeWindow> native_;
    bool destroyed_ = false;
    std::vector<WindowEventHandler> handlers_;
};

}  // namespace shell
