// A tray icon of the GTK backend: the program's handlers bound to a
// StatusNotifierItem on the session bus. Dropping it takes the item off the
// bus.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>

#include "shell/core/api/app.h"
#include "shell/gtk/tray/status_notifier_item.h"

namespace shell::gtk {

class GtkTrayIcon final : public TrayIcon {
public:
    using MenuSink = std::function<void(const MenuEvent&)>;

    static Result<std::shared_ptr<GtkTrayIcon>> create(App& app, GDBusConnection* bus,
                                                       std::string id,
                                                       const TrayIconSettings& settings,
                                                       MenuSink on_menu_event);

    const std::string& id() const override { return id_; }
    App& app() override { return app_; }

private:
    GtkTrayIcon(App& app, std::string id, TrayIconEventHandler handler);

    App& app_;
    std::string id_;
    TrayIconEventHandler handler_;
    std::unique_ptr<StatusNotifierItem> item_;
};

}  // namespace shell::gtk
