// The program's only window: the remote service's document-creation page in
// a web view, kept on the service's HTTPS hosts, hidden instead of closed
// while the tray icon is there to bring it back, minimised otherwise.
#pragma once

#include <string_view>

#include "shell/core/api/app.h"

namespace velinor {

inline constexpr std::string_view kMainWindowLabel = "widget";

// The window step of the setup hook.
shell::Status create_main_window(shell::App& app);

// True only for "https" addresses on the service domain or its "www" host.
bool allow_navigation(const shell::Url& url);

// Refuses every close request; hides the window instead while a notification
// area shows the tray icon, and minimises it otherwise. A clicked notification
// of the page shows the window as "Otvoriť Velinor" does.
void handle_main_window_event(shell::App& app, shell::Window& window, shell::WindowEvent& event);

}  // namespace velinor
