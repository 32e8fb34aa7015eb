#include "shell/core/app/core_app.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

#include "shell/core/api/menu_model.h"
#include "shell/core/app/instance_claim.h"

namespace shell {

CoreApp::CoreApp(Context context, std::unique_ptr<Platform> platform,
                 SecondStartHook second_start_hook)
    : context_(std::move(context)),
      platform_(std::move(platform)),
      second_start_hook_(second_start_hook) {
    platform_->report_session_events(*this);
}

Result<CoreApp::Start> CoreApp::start(WebStartup web) {
    const auto seat = platform_->instance_seat();
    if (seat) {
        const std::string& identifier = context_.config.identity.identifier;
        VELINOR_TRY_ASSIGN(const InstanceClaim claim, claim_instance(**seat, identifier));
        switch (claim.outcome) {
            case InstanceClaim::Outcome::HandedOver:
                return Start::HandedOver;
            case InstanceClaim::Outcome::Unanswered:
                platform_->alert(context_.config.identity.product_name.value_or(identifier),
                                 std::string(kUnansweredText), std::string(kUnansweredDetail));
                return fail("the running instance did not answer");
            case InstanceClaim::Outcome::Independent:
                std::fprintf(stderr, "%s: running as an independent copy\n", claim.reason.c_str());
                break;
            default:
                break;
        }
    } else {
        without_session_ = true;
        std::fprintf(stderr, "%s: running on its own, without a tray icon\n",
                     seat.error().text.c_str());
    }
    VELINOR_TRY(platform_->start_web_engine(std::move(web)));
    return Start::Running;
}

Result<std::shared_ptr<Window>> CoreApp::create_window(WindowSettings settings) {
    if (windows_.contains(settings.label)) {
        return fail("a window labelled \"" + settings.label + "\" already exists");
    }
    auto window = std::make_shared<CoreWindow>(
        settings.label, [this](const std::string& gone) { windows_.erase(gone); },
        [this] { request_exit(0); });
    VELINOR_TRY_ASSIGN(auto native,
                       platform_->create_window(settings, context_.default_window_icon, *window));
    window->attach(std::move(native));
    windows_.emplace(settings.label, window);
    return std::shared_ptr<Window>(window);
}

std::shared_ptr<Window> CoreApp::find_window(std::string_view label) {
    auto found = windows_.find(label);
    if (found == windows_.end()) return nullptr;
    return found->second;
}

Result<std::shared_ptr<MenuItem>> CoreApp::create_menu_item(MenuItemSettings settings) {
    if (settings.id.empty()) return fail("a menu item needs an identifier");
    return std::shared_ptr<MenuItem>(std::make_shared<StaticMenuItem>(std::move(settings)));
}

Result<std::shared_ptr<Menu>> CoreApp::create_menu(std::vector<std::shared_ptr<MenuItem>> items) {
    std::set<std::string, std::less<>> ids;
    for (const auto& item : items) {
        if (!item) return fail("a menu cannot hold an empty item");
        if (!ids.insert(item->settings().id).second) {
            return fail("the menu already holds an item \"" + item->settings().id + "\"");
        }
    }
    return std::shared_ptr<Menu>(std::make_shared<StaticMenu>(std::move(items)));
}

Result<std::shared_ptr<TrayIcon>> CoreApp::create_tray_icon(TrayIconSettings settings) {
    NativeTrayIconSettings native_settings;
    native_settings.id =
        settings.id.value_or("tray-icon-" + std::to_string(tray_icons_created_ + 1));
    native_settings.application_id = context_.config.identity.identifier;
    native_settings.icon = std::move(settings.icon);
    native_settings.tooltip = std::move(settings.tooltip);
    if (settings.menu) {
        for (const auto& item : settings.menu->items()) {
            native_settings.menu_items.push_back(item->settings());
        }
    }
    native_settings.menu_on_left_click = settings.menu_on_left_click;

    auto icon =
        std::make_shared<CoreTrayIcon>(*this, native_settings.id, settings.on_tray_icon_event);
    if (!without_session_) {
        VELINOR_TRY_ASSIGN(auto native, platform_->create_tray_icon(native_settings, *icon, *this));
        icon->attach(std::move(native));
    }
    ++tray_icons_created_;
    tray_icons_.push_back(icon);
    if (settings.on_menu_event != nullptr) menu_handlers_.push_back(settings.on_menu_event);
    return std::shared_ptr<TrayIcon>(icon);
}

bool CoreApp::tray_icon_shown() const {
    return std::ranges::any_of(tray_icons_, [](const auto& icon) { return icon->shown(); });
}

void CoreApp::request_exit(int code) {
    if (exit_code_) return;
    exit_code_ = code;
    if (platform_->quit_loop()) return;
    clean_up_for_exit();
    std::exit(code);
}

void CoreApp::menu_item_chosen(std::string_view item_id) {
    const MenuEvent event{std::string(item_id)};
    const auto handlers = menu_handlers_;
    for (auto handler : handlers) handler(*this, event);
}

void CoreApp::second_start() { second_start_hook_(*this); }

void CoreApp::end_requested() { request_exit(0); }

void CoreApp::session_ending() {
    if (!exit_code_) exit_code_ = 0;
    clean_up_for_exit();
    // A window may leave the registry as its native side goes.
    const auto windows = windows_;
    for (const auto& [label, window] : windows) window->release_native();
    ignore_error(platform_->quit_loop());
}

int CoreApp::run() {
    platform_->run_loop();
    clean_up_for_exit();
    return exit_code_.value_or(0);
}

void CoreApp::clean_up_for_exit() {
    if (std::exchange(cleaned_up_, true)) return;
    tray_icons_.clear();
    for (auto& [label, window] : windows_) window->close_for_exit();
    platform_->flush();
}

}  // namespace shell
