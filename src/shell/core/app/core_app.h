// The application handle for every platform: the instance claim in the
// user's session, the window registry by label, menus and their validation,
// tray icons and their ids, dispatch of menu events and second starts to the
// program's handlers, exit requests (the session's included) and the exit
// clean-up. The platform does the native work. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/api/app.h"
#include "shell/core/api/builder.h"
#include "shell/core/app/core_tray_icon.h"
#include "shell/core/app/core_window.h"
#include "shell/core/app/platform.h"

namespace shell {

class CoreApp final : public App, public MenuEventSink, public SessionEventSink {
public:
    CoreApp(Context context, std::unique_ptr<Platform> platform, SecondStartHook second_start_hook);
    CoreApp(const CoreApp&) = delete;
    CoreApp& operator=(const CoreApp&) = delete;

    const Context& context() const override { return context_; }
    Result<std::shared_ptr<Window>> create_window(WindowSettings settings) override;
    std::shared_ptr<Window> find_window(std::string_view label) override;
    Result<std::shared_ptr<MenuItem>> create_menu_item(MenuItemSettings settings) override;
    Result<std::shared_ptr<Menu>> create_menu(
        std::vector<std::shared_ptr<MenuItem>> items) override;
    // Without a desktop session the icon is kept, never shown.
    Result<std::shared_ptr<TrayIcon>> create_tray_icon(TrayIconSettings settings) override;
    bool tray_icon_shown() const override;
    // When the loop no longer takes the request, the clean-up runs at once
    // and the process ends with the code.
    void request_exit(int code) override;

    void menu_item_chosen(std::string_view item_id) override;
    void second_start() override;
    // Ends the program as an exit request with code 0 does.
    void end_requested() override;
    // The exit clean-up at once, each window's native side let go too, so that
    // its engine writes its data and ends its downloads; the loop is asked to
    // end for a session that leaves it the time.
    void session_ending() override;

    enum class Start { Running, HandedOver };
    // Claims the instance, then starts the web engine. HandedOver: another
    // instance took over and this start must end, before any window. Without a
    // desktop session it says so in one line on standard error and goes on.
    Result<Start> start(WebStartup web);

    // Runs the event loop until an exit request, then the exit clean-up;
    // gives the requested exit code.
    int run();

private:
    // Tray icons first, so the notification area empties before any window
    // goes; then every window hidden. Once.
    void clean_up_for_exit();

    Context context_;
    std::unique_ptr<Platform> platform_;
    SecondStartHook second_start_hook_;
    bool without_session_ = false;
    std::map<std::string, std::shared_ptr<CoreWindow>, std::less<>> windows_;
    std::vector<std::shared_ptr<CoreTrayIcon>> tray_icons_;
    std::vector<MenuEventHandler> menu_handlers_;
    unsigned tray_icons_created_ = 0;
    std::optional<int> exit_code_;
    bool cleaned_up_ = false;
};

}  // namespace shell
