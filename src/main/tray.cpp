/*
 * Builds the tray icon and routes its clicks, its menu choices and a second program start to the
 * main window. Creation runs from items to menu to icon, since each is moved into the next, and
 * the first error ends it. The handlers keep no window pointer: they look it up by label each time
 * and do nothing when it is absent.
 */
#include "main/tray.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "main/main_window.h"
#include "shell/core/base/fatal.h"
#include "shell/core/context/context.h"

namespace velinor {

namespace {

constexpr std::string_view kTooltip = "Velinor";

shell::MenuItemSettings item(std::string_view id, std::string_view text) {
    return {std::string(id), std::string(text), true, std::nullopt};
}

void open_main_window(shell::App& app) {
    if (auto window = app.find_window(kMainWindowLabel)) show_main_window(*window);
}

}  // namespace

shell::Status create_tray(shell::App& app) {
    std::vector<std::shared_ptr<shell::MenuItem>> items;
    for (auto settings : {item(kOpenItem, "Otvoriť Velinor"), item(kHideItem, "Skryť"),
                          item(kQuitItem, "Ukončiť")}) {
        VELINOR_TRY_ASSIGN(auto created, app.create_menu_item(std::move(settings)));
        items.push_back(std::move(created));
    }
    VELINOR_TRY_ASSIGN(auto menu, app.create_menu(std::move(items)));

    shell::TrayIconSettings settings;
    const auto& icon = app.context().default_window_icon;
    if (!icon) shell::fatal_line("configured application icon");
    settings.icon = shell::Image::copy_of(*icon);
    settings.tooltip = std::string(kTooltip);
    settings.menu = std::move(menu);
    // Leaves the left click to handle_tray_icon_event, which shows the window instead of the menu.
    settings.menu_on_left_click = false;
    settings.on_menu_event = &handle_menu_event;
    settings.on_tray_icon_event = &handle_tray_icon_event;

    VELINOR_TRY(app.create_tray_icon(std::move(settings)));
    return shell::ok();
}

void handle_menu_event(shell::App& app, const shell::MenuEvent& event) {
    if (event.id == kOpenItem) {
        open_main_window(app);
    } else if (event.id == kHideItem) {
        if (auto window = app.find_window(kMainWindowLabel)) shell::ignore_error(window->hide());
    } else if (event.id == kQuitItem) {
        // Closing the window only hides or minimises it, so this choice is the way out of the
        // program offered here.
        app.request_exit(0);
    }
}

void handle_tray_icon_event(shell::TrayIcon& icon, const shell::TrayIconEvent& event) {
    // Press and release arrive as separate states; acting on the release alone shows the window
    // once per click.
    const bool left_release = event.kind == shell::TrayIconEvent::Kind::Click &&
                              event.button == shell::MouseButton::Left &&
                              event.state == shell::ButtonState::Released;
    if (left_release) open_main_window(icon.app());
}

void handle_second_start(shell::App& app) { open_main_window(app); }

void show_main_window(shell::Window& window) {
    // A refused close may have left the window hidden or minimised, so both are undone before
    // focus is requested.
    shell::ignore_error(window.show());
    shell::ignore_error(window.unminimize());
    shell::ignore_error(window.set_focus());
}

}  // namespace velinor
