/*
 * Builds the sample settings and gives each test its own host connection, watcher and item on the
 * one private bus. Items use the process's session connection, while the host and the watcher are
 * given the bus address, so the two sides meet only over the bus. The bus must be running before
 * SetUp.
 */
#include "tests/e2e/tray/tray_fixture.h"

#include <algorithm>

#include "tests/e2e/tray/session_bus_environment.h"
#include "tests/support/dbus/main_loop.h"

namespace velinor::tray_e2e {

::testing::AssertionResult succeeded(const shell::Status& status) {
    if (status) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << status.error().text;
}

shell::Image test_icon() {
    shell::Image icon{std::vector<std::uint8_t>(32 * 32 * 4), 32, 32};
    // Uneven bytes make misplaced pixels show. The cast keeps the low eight bits: i = 100 gives
    // 1300 + 1 = 1301, stored as 21.
    for (std::size_t i = 0; i < icon.rgba.size(); ++i) {
        icon.rgba[i] = static_cast<std::uint8_t>(i * 13 + i / 97);
    }
    return icon;
}

std::vector<shell::MenuItemSettings> velinor_menu() {
    return {{"open", "Otvoriť Velinor", true, std::nullopt},
            {"hide", "Skryť", true, std::nullopt},
            {"quit", "Ukončiť", true, std::nullopt}};
}

shell::NativeTrayIconSettings velinor_settings() {
    shell::NativeTrayIconSettings settings;
    settings.id = kIconId;
    settings.application_id = kApplicationId;
    settings.icon = test_icon();
    settings.tooltip = "Velinor";
    settings.menu_items = velinor_menu();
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
    // Not fatal, since ASSERT cannot be used in a function that returns a value. Callers get null
    // and must check it.
    EXPECT_TRUE(watcher) << watcher.error().text;
    return watcher ? std::move(watcher).value() : nullptr;
}

shell::Result<std::unique_ptr<shell::gtk::GtkNativeTrayIcon>> TrayItemTest::create_item(
    const shell::NativeTrayIconSettings& settings) {
    // The fixture is both sinks, so it must outlive the item.
    return shell::gtk::GtkNativeTrayIcon::create(test_session_bus(), settings, *this, *this);
}

bool TrayItemTest::registered(const test_dbus::StatusNotifierWatcher& watcher,
                              const shell::gtk::GtkNativeTrayIcon& item) {
    const std::string listed = item.bus_name() + test_dbus::kItemObjectPath;
    return test_dbus::spin_until([&] {
        const auto& items = watcher.registered_items();
        return std::find(items.begin(), items.end(), listed) != items.end();
    });
}

}  // namespace velinor::tray_e2e
