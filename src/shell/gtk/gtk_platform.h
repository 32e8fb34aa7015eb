// The Linux platform under the application core: the GTK main loop, web-view
// windows in one shared WebKit context, and tray icons as StatusNotifierItems
// on the session bus, reached on first use. Main thread only.
#pragma once

#include <gio/gio.h>

#include <memory>

#include "shell/core/app/platform.h"
#include "shell/gtk/glib_ptr.h"
#include "shell/gtk/web_context.h"

namespace shell::gtk {

class GtkPlatform final : public Platform {
public:
    explicit GtkPlatform(std::unique_ptr<WebContext> web_context);
    ~GtkPlatform() override;
    GtkPlatform(const GtkPlatform&) = delete;
    GtkPlatform& operator=(const GtkPlatform&) = delete;

    Result<std::unique_ptr<NativeWindow>> create_window(const WindowSettings& settings,
                                                        const std::optional<ImageView>& icon,
                                                        NativeWindowSink& sink) override;
    Result<std::unique_ptr<NativeTrayIcon>> create_tray_icon(const NativeTrayIconSettings& settings,
                                                             TrayIconEventSink& icon_sink,
                                                             MenuEventSink& menu_sink) override;
    void run_loop() override;
    Status quit_loop() override;
    void flush() override;

private:
    Result<GDBusConnection*> session_bus();
    static gboolean on_quit(gpointer self);

    std::unique_ptr<WebContext> web_context_;
    GObjectPtr<GDBusConnection> bus_;
    guint quit_source_ = 0;
};

}  // namespace shell::gtk
