// The notification-area icon, its three-item menu and the handlers that
// bring the main window back, hide it or end the program; a second start of
// the program brings the window back as "Otvoriť Velinor" does.
#pragma once

#include <string_view>

#include "shell/core/api/app.h"

namespace velinor {

inline constexpr std::string_view kOpenItem = "open";
inline constexpr std::string_view kHideItem = "hide";
inline constexpr std::string_view kQuitItem = "quit";

// The tray step of the setup hook.
shell::Status create_tray(shell::App& app);

void handle_menu_event(shell::App& app, const shell::MenuEvent& event);
void handle_tray_icon_event(shell::TrayIcon& icon, const shell::TrayIconEvent& event);
void handle_second_start(shell::App& app);

// Show, un-minimise and focus, always all three; errors are ignored.
void show_main_window(shell::Window& window);

}  // namespace velinor
