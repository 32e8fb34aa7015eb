// The application handle of the GTK backend. Owns the context, the windows,
// the tray icons and the shared web context; runs the GTK main loop. Main
// thread only.
#pragma once

#include <gio/gio.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/core/api/app.h"
#include "shell/gtk/glib_ptr.h"
#include "shell/gtk/tray_icon.h"
#include "shell/gtk/web_context.h"
#include "shell/gtk/web_window.h"

namespace shell::gtk {

class GtkApp final : public App {
public:
    static Result<std::unique_ptr<GtkApp>> create(Context context);
    ~GtkApp() override;
    GtkApp(const GtkApp&) = delete;
    GtkApp& operator=(const GtkApp&) = delete;

    const Context& context() const override { return context_; }
    Result<std::shared_ptr<Window>> create_window(WindowSettings settings) override;
    std::shared_ptr<Window> find_window(std::string_view label) override;
    Result<std::shared_ptr<MenuItem>> create_menu_item(MenuItemSettings settings) override;
    Result<std::shared_ptr<Menu>> create_menu(
        std::vector<std::shared_ptr<MenuItem>> items) override;
    Result<std::shared_ptr<TrayIcon>> create_tray_icon(TrayIconSettings settings) override;
    void request_exit(int code) override;

    // Runs until an exit request, then the exit clean-up: tray icons first,
    // then every window hidden. Gives the requested exit code.
    int run_event_loop();

private:
    GtkApp(Context context, std::unique_ptr<WebContext> web_context);

    void dispatch_menu_event(const MenuEvent& event);
    Result<GDBusConnection*> session_bus();
    static gboolean on_exit_requested(gpointer self);

    Context context_;
    std::unique_ptr<WebContext> web_context_;
    std::map<std::string, std::shared_ptr<WebWindow>, std::less<>> windows_;
    std::vector<std::shared_ptr<GtkTrayIcon>> tray_icons_;
    std::vector<MenuEventHandler> menu_handlers_;
    GObjectPtr<GDBusConnection> bus_;
    std::optional<int> exit_code_;
    guint exit_source_ = 0;
};

}  // namespace shell::gtk
