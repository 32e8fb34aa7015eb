// A tray icon as the program sees it: its id, its event handler, and the
// native icon in the notification area, which there may not be without a
// desktop session. Owned by the application core until its exit clean-up.
#pragma once

#include <memory>
#include <string>

#include "shell/core/app/platform.h"

namespace shell {

class CoreTrayIcon final : public TrayIcon, public TrayIconEventSink {
public:
    CoreTrayIcon(App& app, std::string id, TrayIconEventHandler handler)
        : app_(app), id_(std::move(id)), handler_(handler) {}
    CoreTrayIcon(const CoreTrayIcon&) = delete;
    CoreTrayIcon& operator=(const CoreTrayIcon&) = delete;

    void attach(std::unique_ptr<NativeTrayIcon> native) { native_ = std::move(native); }

    const std::string& id() const override { return id_; }
    App& app() override { return app_; }

    void tray_icon_event(const TrayIconEvent& event) override {
        if (handler_ != nullptr) handler_(*this, event);
    }
    void tray_icon_shown(bool shown) override { shown_ = shown; }
    bool shown() const { return shown_; }

private:
    App& app_;
    std::string id_;
    TrayIconEventHandler handler_;
    std::unique_ptr<NativeTrayIcon> native_;
    bool shown_ = false;
};

}  // namespace shell
