// What the tray tests share: the three-item menu, a 32 x 32 icon, a watcher
// on the test bus, a host-side connection of its own, and an item whose
// events and menu choices are recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/core/app/platform.h"
#include "shell/gtk/tray/tray_icon.h"
#include "tests/support/dbus/bus_client.h"
#include "tests/support/dbus/item_client.h"
#include "tests/support/dbus/status_notifier_watcher.h"

namespace velinor::tray_e2e {

inline constexpr const char* kIconId = "velinor-tray";
inline constexpr const char* kApplicationId = "sk.orvalis.velinor.test";
inline constexpr const char* kMenuPath = "/MenuBar";

// For ASSERT_TRUE on a Status, with its error text on failure.
::testing::AssertionResult succeeded(const shell::Status& status);

shell::Image test_icon();
std::vector<shell::MenuItemSettings> velinor_menu();
shell::NativeTrayIconSettings velinor_settings();

// The item's sinks record what it reports.
class TrayItemTest : public ::testing::Test,
                     public shell::TrayIconEventSink,
                     public shell::MenuEventSink {
public:
    void tray_icon_event(const shell::TrayIconEvent& event) override { events_.push_back(event); }
    void tray_icon_shown(bool shown) override { shown_reports_.push_back(shown); }
    void menu_item_chosen(std::string_view item_id) override { chosen_.emplace_back(item_id); }

protected:
    void SetUp() override;

    // Starts the watcher, failing the test when it cannot.
    std::unique_ptr<test_dbus::StatusNotifierWatcher> start_watcher(
        test_dbus::StatusNotifierWatcher::Options options = {});
    shell::Result<std::unique_ptr<shell::gtk::GtkNativeTrayIcon>> create_item(
        const shell::NativeTrayIconSettings& settings);
    // Waits until the watcher lists the item.
    static bool registered(const test_dbus::StatusNotifierWatcher& watcher,
                           const shell::gtk::GtkNativeTrayIcon& item);
    // Waits until the item's menu answers on the bus.
    ::testing::AssertionResult menu_exported(const shell::gtk::GtkNativeTrayIcon& item) const {
        return succeeded(test_dbus::wait_for_menu(host_.get(), menu_address(item)));
    }
    test_dbus::MenuAddress menu_address(const shell::gtk::GtkNativeTrayIcon& item) const {
        return {item.bus_name(), kMenuPath};
    }

    test_dbus::GObjectPtr<GDBusConnection> host_;
    std::vector<shell::TrayIconEvent> events_;
    std::vector<std::string> chosen_;
    std::vector<bool> shown_reports_;
};

}  // namespace velinor::tray_e2e
