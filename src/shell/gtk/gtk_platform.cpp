#include "shell/gtk/gtk_platform.h"

#include <gtk/gtk.h>

#include <string>
#include <utility>

#include "shell/gtk/tray/status_notifier_item.h"
#include "shell/gtk/web_window.h"

namespace shell {

Result<std::unique_ptr<Platform>> create_platform(PlatformStartup startup) {
    // No arguments: the command line must not change what the program does.
    if (!gtk_init_check(nullptr, nullptr)) {
        const char* display = gdk_get_display_arg_name();
        if (display == nullptr) display = g_getenv("DISPLAY");
        return fail(std::string("cannot open display: ") + (display != nullptr ? display : ""));
    }
    VELINOR_TRY_ASSIGN(auto web_context,
                       gtk::WebContext::create(startup.identifier, std::move(startup.web)));
    return std::unique_ptr<Platform>(new gtk::GtkPlatform(std::move(web_context)));
}

}  // namespace shell

namespace shell::gtk {

GtkPlatform::GtkPlatform(std::unique_ptr<WebContext> web_context)
    : web_context_(std::move(web_context)) {}

GtkPlatform::~GtkPlatform() {
    if (quit_source_ != 0) g_source_remove(quit_source_);
}

Result<std::unique_ptr<NativeWindow>> GtkPlatform::create_window(
    const WindowSettings& settings, const std::optional<ImageView>& icon, NativeWindowSink& sink) {
    return std::unique_ptr<NativeWindow>(
        WebWindow::create(settings, web_context_->create_web_view(settings.label),
                          web_context_->downloads(), icon, sink));
}

Result<std::unique_ptr<NativeTrayIcon>> GtkPlatform::create_tray_icon(
    const NativeTrayIconSettings& settings, TrayIconEventSink& icon_sink,
    MenuEventSink& menu_sink) {
    VELINOR_TRY_ASSIGN(auto bus, session_bus());
    VELINOR_TRY_ASSIGN(auto item, StatusNotifierItem::create(bus, settings, icon_sink, menu_sink));
    return std::unique_ptr<NativeTrayIcon>(std::move(item));
}

void GtkPlatform::run_loop() { gtk_main(); }

Status GtkPlatform::quit_loop() {
    if (quit_source_ == 0) quit_source_ = g_idle_add(&GtkPlatform::on_quit, this);
    return ok();
}

void GtkPlatform::flush() { gdk_display_flush(gdk_display_get_default()); }

Result<GDBusConnection*> GtkPlatform::session_bus() {
    if (!bus_) {
        GError* raw_error = nullptr;
        bus_.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw_error));
        const GErrorPtr error(raw_error);
        if (!bus_) return fail(to_error("cannot reach the session bus", error.get()));
    }
    return bus_.get();
}

gboolean GtkPlatform::on_quit(gpointer self) {
    static_cast<GtkPlatform*>(self)->quit_source_ = 0;
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

}  // namespace shell::gtk
