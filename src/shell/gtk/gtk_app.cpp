#include "shell/gtk/gtk_app.h"

#include <gtk/gtk.h>

#include <set>
#include <utility>

#include "shell/core/api/menu_model.h"

namespace shell::gtk {

Result<std::unique_ptr<GtkApp>> GtkApp::create(Context context) {
    // The web context takes the members it serves; the rest stays readable here.
    auto web_context =
        WebContext::create(context.config.identity.identifier, context.embedded_files,
                           std::move(context.permission_authority));
    if (!web_context) return fail(web_context.error());
    return std::unique_ptr<GtkApp>(new GtkApp(std::move(context), std::move(*web_context)));
}

GtkApp::GtkApp(Context context, std::unique_ptr<WebContext> web_context)
    : context_(std::move(context)), web_context_(std::move(web_context)) {}

GtkApp::~GtkApp() {
    if (exit_source_ != 0) g_source_remove(exit_source_);
}

Result<std::shared_ptr<Window>> GtkApp::create_window(WindowSettings settings) {
    if (windows_.contains(settings.label)) {
        return fail("a window labelled \"" + settings.label + "\" already exists");
    }
    const std::string label = settings.label;
    auto window = WebWindow::create(std::move(settings), web_context_->create_web_view(label),
                                    context_.default_window_icon,
                                    [this](const std::string& gone) { windows_.erase(gone); });
    windows_.emplace(label, window);
    return std::shared_ptr<Window>(window);
}

std::shared_ptr<Window> GtkApp::find_window(std::string_view label) {
    auto found = windows_.find(label);
    if (found == windows_.end()) return nullptr;
    return found->second;
}

Result<std::shared_ptr<MenuItem>> GtkApp::create_menu_item(MenuItemSettings settings) {
    if (settings.id.empty()) return fail("a menu item needs an identifier");
    return std::shared_ptr<MenuItem>(std::make_shared<StaticMenuItem>(std::move(settings)));
}

Result<std::shared_ptr<Menu>> GtkApp::create_menu(std::vector<std::shared_ptr<MenuItem>> items) {
    std::set<std::string, std::less<>> ids;
    for (const auto& item : items) {
        if (!item) return fail("a menu cannot hold an empty item");
        if (!ids.insert(item->settings().id).second) {
            return fail("the menu already holds an item \"" + item->settings().id + "\"");
        }
    }
    return std::shared_ptr<Menu>(std::make_shared<StaticMenu>(std::move(items)));
}

Result<std::shared_ptr<TrayIcon>> GtkApp::create_tray_icon(TrayIconSettings settings) {
    auto bus = session_bus();
    if (!bus) return fail(bus.error());
    if (settings.on_menu_event != nullptr) menu_handlers_.push_back(settings.on_menu_event);
    const std::string id =
        settings.id.value_or("tray-icon-" + std::to_string(tray_icons_.size() + 1));
    auto icon = GtkTrayIcon::create(*this, *bus, id, settings,
                                    [this](const MenuEvent& event) { dispatch_menu_event(event); });
    if (!icon) return fail(icon.error());
    tray_icons_.push_back(*icon);
    return std::shared_ptr<TrayIcon>(*icon);
}

void GtkApp::request_exit(int code) {
    if (exit_code_) return;
    exit_code_ = code;
    exit_source_ = g_idle_add(&GtkApp::on_exit_requested, this);
}

int GtkApp::run_event_loop() {
    gtk_main();
    tray_icons_.clear();
    for (auto& [label, window] : windows_) window->close_for_exit();
    gdk_display_flush(gdk_display_get_default());
    return exit_code_.value_or(0);
}

void GtkApp::dispatch_menu_event(const MenuEvent& event) {
    const auto handlers = menu_handlers_;
    for (auto handler : handlers) handler(*this, event);
}

Result<GDBusConnection*> GtkApp::session_bus() {
    if (!bus_) {
        GError* raw_error = nullptr;
        bus_.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw_error));
        GErrorPtr error(raw_error);
        if (!bus_) return fail(to_error("cannot reach the session bus", error.get()));
    }
    return bus_.get();
}

gboolean GtkApp::on_exit_requested(gpointer self) {
    static_cast<GtkApp*>(self)->exit_source_ = 0;
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

}  // namespace shell::gtk
