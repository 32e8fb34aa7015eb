/*
 * Opens the web view on one fixed HTTPS address, limits where it may navigate and handles its
 * window events. The start address, the navigation filter and the allowed hosts all derive from
 * kServiceDomain, so they change together. Creation registers the filter by pointer, and the event
 * handler shares show_main_window with the tray code.
 */
#include "main/main_window.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "main/service_domain.h"
#include "main/tray.h"
#include "shell/core/base/fatal.h"

namespace velinor {

namespace {

constexpr std::string_view kTitle = "Velinor";
constexpr shell::LogicalSize kInnerSize{1180, 820};
constexpr shell::LogicalSize kMinInnerSize{760, 620};

std::string www_host() { return "www." + std::string(kServiceDomain); }

std::string start_address() { return "https://" + www_host() + "/documents/create"; }

// The only hosts the window shows: the filter and the engine's rules both read them here.
std::vector<std::string> service_hosts() { return {std::string(kServiceDomain), www_host()}; }

}  // namespace

shell::Status create_main_window(shell::App& app) {
    auto url = shell::parse_url(start_address());
    if (!url) shell::fatal("valid application URL", url.error().text);

    shell::WindowSettings settings;
    // The tray handlers look the window up by this label; with another one they would find nothing
    // and silently do nothing.
    settings.label = std::string(kMainWindowLabel);
    settings.url = std::move(*url);
    settings.title = std::string(kTitle);
    settings.inner_size = kInnerSize;
    settings.min_inner_size = kMinInnerSize;
    settings.visible = true;
    settings.center = true;
    settings.navigation_filter = &allow_navigation;
    settings.allowed_hosts = service_hosts();

    VELINOR_TRY(app.create_window(std::move(settings)));
    return shell::ok();
}

bool allow_navigation(const shell::Url& url) {
    if (url.scheme != "https" || !url.host) return false;
    const auto hosts = service_hosts();
    return std::ranges::find(hosts, url.host->text) != hosts.end();
}

void handle_main_window_event(shell::App& app, shell::Window& window, shell::WindowEvent& event) {
    if (auto* close = std::get_if<shell::CloseRequested>(&event)) {
        // Comes first and unconditionally, so the close stays refused even when hiding or
        // minimising fails.
        close->prevent_close();
        // A hidden window without a tray icon to bring it back would be lost.
        shell::ignore_error(app.tray_icon_shown() ? window.hide() : window.minimize());
    } else if (std::holds_alternative<shell::NotificationClicked>(event)) {
        show_main_window(window);
    }
}

}  // namespace velinor
