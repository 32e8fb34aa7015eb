// The application handle the shell passes to the setup hook and reaches
// handlers through. It lives for the whole run; all calls belong on the
// main thread.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "shell/core/api/menu.h"
#include "shell/core/api/tray_icon.h"
#include "shell/core/api/window.h"
#include "shell/core/base/result.h"

namespace shell {

struct Context;

class App {
public:
    virtual ~App() = default;

    virtual const Context& context() const = 0;

    // Fails when a window with that label exists or the web view cannot be made.
    virtual Result<std::shared_ptr<Window>> create_window(WindowSettings settings) = 0;
    // Absent when no web-view window has that label.
    virtual std::shared_ptr<Window> find_window(std::string_view label) = 0;

    virtual Result<std::shared_ptr<MenuItem>> create_menu_item(MenuItemSettings settings) = 0;
    // The first item that cannot be added fails the whole call.
    virtual Result<std::shared_ptr<Menu>> create_menu(
        std::vector<std::shared_ptr<MenuItem>> items) = 0;
    virtual Result<std::shared_ptr<TrayIcon>> create_tray_icon(TrayIconSettings settings) = 0;
    // True while a notification area shows one of the application's tray
    // icons: only then is a hidden window still within the user's reach.
    virtual bool tray_icon_shown() const = 0;

    // Queued: the event loop ends after the current dispatch returns, runs
    // the exit clean-up and ends the process with this code.
    virtual void request_exit(int code) = 0;
};

}  // namespace shell
