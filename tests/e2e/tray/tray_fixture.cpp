#include "tests/e2e/tray/tray_fixture.h"

#include <algorithm>

#include "tests/e2e/tray/session_bus_environment.h"
#include "tests/support/dbus/main_loop.h"

namespace velinor::tray_e2e {

namespace {

class FixedMenuItem : public shell::MenuItem {
public:
    explicit FixedMenuItem(shell::MenuItemSettings settings) : settings_(std::move(settings)) {}
    const shell::MenuItemSettings& settings() const override { return settings_; }

private:
    shell::MenuItemSettings settings_;
};

class FixedMenu : public shell::Menu {
public:
    explicit FixedMenu(std::vector<std::shared_ptr<shell::MenuItem>> items)
        : items_(std::move(items)) {}
    const std::vector<std::shared_ptr<shell::MenuItem>>& items() const override { return items_; }

private:
    std::vector<std::shared_ptr<shell::MenuItem>> items_;
};

}  // namespace

::testing::AssertionResult succeeded(const shell::Status& status) {
    if (status) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << status.error().text;
}

shell::Image test_icon() {
    shell::Image icon{std::vector<std::uint8_t>(32 * 32 * 4), 32, 32};
    for (std::size_t i = 0; i < icon.rgba.size(); ++i) {
        icon.rgba[i] = static_cast<std::uint8_t>(i * 13 + i / 97);
    }
    return icon;
}

std::shared_ptr<shell::Menu> menu_of(std::vector<shell::MenuItemSettings> items) {
    std::vector<std::shared_ptr<shell::MenuItem>> menu_items;
    for (auto& settings : items) {
        menu_items.push_back(std::make_shared<FixedMenuItem>(std::move(settings)));
    }
    return std::make_shared<FixedMenu>(std::move(menu_items));
}

std::shared_ptr<shell::Menu> velinor_menu() {
    return menu_of({{"open", "Otvoriť Velinor", true, std::nullopt},
                    {"hide", "Skryť", true, std::nullopt},
                    {"quit", "Ukončiť", true, std::nullopt}});
}

shell::TrayIconSettings velinor_settings() {
    shell::TrayIconSettings settings;
    settings.icon = test_icon();
    settings.tooltip = "Velinor";
    settings.menu = velinor_menu();
    settings.menu_on_left_click = false;
    return settings;
}

void TrayItemTest::SetUp() {
    auto host = test_dbus::connect_to_bus(test_bus_address());
    ASSERT_TRUE(host) << host.error().text;
    host_ = std::move(host).value();
}

std::unique_ptr<test_dbus::StatusNotifierWatcher> TrayItemTest::start_watcher(
    test_dbus::StatusNotifierWatcher::Options options) {
    auto watcher = test_dbus::StatusNotifierWatcher::start(test_bus_address(), std::move(options));
    EXPECT_TRUE(watcher) << watcher.error().text;
    return watcher ? std::move(watcher).value() : nullptr;
}

shell::Result<std::unique_ptr<shell::gtk::StatusNotifierItem>> TrayItemTest::create_item(
    const shell::TrayIconSettings& settings) {
    return shell::gtk::StatusNotifierItem::create(
        test_session_bus(), kIconId, settings,
        {[this](const shell::TrayIconEvent& event) { events_.push_back(event); },
         [this](const std::string& item_id) { chosen_.push_back(item_id); }});
}

bool TrayItemTest::registered(const test_dbus::StatusNotifierWatcher& watcher,
                              const shell::gtk::StatusNotifierItem& item) {
    const std::string listed = item.bus_name() + test_dbus::kItemObjectPath;
    return test_dbus::spin_until([&] {
        const auto& items = watcher.registered_items();
        return std::find(items.begin(), items.end(), listed) != items.end();
    });
}

}  // namespace velinor::tray_e2e
