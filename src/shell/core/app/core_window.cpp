#include "shell/core/app/core_window.h"

#include <utility>

namespace shell {

CoreWindow::CoreWindow(std::string label, GoneCallback on_gone, QuitCallback on_quit)
    : label_(std::move(label)), on_gone_(std::move(on_gone)), on_quit_(std::move(on_quit)) {}

NativeWindow* CoreWindow::live_native() const { return destroyed_ ? nullptr : native_.get(); }

Status CoreWindow::show() {
    auto* native = live_native();
    return native != nullptr ? native->show() : fail("the window \"" + label_ + "\" is gone");
}

Status CoreWindow::unminimize() {
    auto* native = live_native();
    return native != nullptr ? native->unminimize() : fail("the window \"" + label_ + "\" is gone");
}

Status CoreWindow::set_focus() {
    auto* native = live_native();
    return native != nullptr ? native->set_focus() : fail("the window \"" + label_ + "\" is gone");
}

Status CoreWindow::hide() {
    auto* native = live_native();
    return native != nullptr ? native->hide() : fail("the window \"" + label_ + "\" is gone");
}

Status CoreWindow::minimize() {
    auto* native = live_native();
    return native != nullptr ? native->minimize() : fail("the window \"" + label_ + "\" is gone");
}

void CoreWindow::on_window_event(WindowEventHandler handler) {
    handlers_.push_back(std::move(handler));
}

void CoreWindow::window_event(WindowEvent& event) {
    // A handler may attach further handlers; they see the next event.
    const auto handlers = handlers_;
    for (const auto& handler : handlers) handler(event);
}

void CoreWindow::quit_requested() {
    if (on_quit_) on_quit_();
}

void CoreWindow::window_destroyed() {
    destroyed_ = true;
    // May drop the registry's handle, and with it this window: copies first.
    const auto on_gone = on_gone_;
    const std::string label = label_;
    if (on_gone) on_gone(label);
}

void CoreWindow::close_for_exit() {
    if (auto* native = live_native()) ignore_error(native->hide());
    handlers_.clear();
}

void CoreWindow::release_native() {
    // Its destruction may report the window destroyed: the native goes first.
    auto native = std::move(native_);
    native.reset();
    destroyed_ = true;
}

}  // namespace shell
