/*
 * Creates the icon first and its bus item second, because the item's callbacks need the icon's
 * address. If the item cannot be created, the half-built icon is dropped and the error is passed
 * on.
 */
#include "shell/gtk/tray_icon.h"

#include <utility>

namespace shell::gtk {

Result<std::shared_ptr<GtkTrayIcon>> GtkTrayIcon::create(App& app, GDBusConnection* bus,
                                                         std::string id,
                                                         const TrayIconSettings& settings,
                                                         MenuSink on_menu_event) {
    std::shared_ptr<GtkTrayIcon> icon(
        new GtkTrayIcon(app, std::move(id), settings.on_tray_icon_event));
    TrayItemCallbacks callbacks;
    // The item lives inside the icon, so a plain pointer back cannot dangle.
    GtkTrayIcon* self = icon.get();
    // Capturing a shared_ptr instead would make the icon own itself through its item, and it would
    // never be freed.
    callbacks.on_icon_event = [self](const TrayIconEvent& event) {
        if (self->handler_ == nullptr) return;
        // The event is const, so a copy gets this icon's own id before the handler sees it.
        TrayIconEvent with_id = event;
        with_id.id = self->id_;
        self->handler_(*self, with_id);
    };
    callbacks.on_menu_item = [sink = std::move(on_menu_event)](const std::string& item_id) {
        sink(MenuEvent{item_id});
    };
    auto item = StatusNotifierItem::create(bus, app.context().config.identity.identifier, settings,
                                           std::move(callbacks));
    if (!item) return fail(item.error());
    icon->item_ = std::move(*item);
    return icon;
}

GtkTrayIcon::GtkTrayIcon(App& app, std::string id, TrayIconEventHandler handler)
    : app_(app), id_(std::move(id)), handler_(handler) {}

}  // namespace shell::gtk
