/*
 * Drives tray items created in this process as a tray host would see them. Each item is exported
 * on the process's session connection, while the fixture's separate host connection reads its
 * properties and menu and sends it clicks and menu events. A watcher started before or after the
 * item shows what was registered and how often. What the item reports lands in the fixture's
 * events_, chosen_ and shown_reports_, which tests read after spinning the main loop and clear
 * between rounds. Two items cannot be exported on that connection at once, so the tests that loop
 * let each item go before making the next.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <regex>
#include <string>

#include "shell/core/tray/icon_pixmap.h"
#include "shell/gtk/tray/tray_icon.h"
#include "tests/e2e/tray/session_bus_environment.h"
#include "tests/e2e/tray/tray_fixture.h"
#include "tests/support/dbus/main_loop.h"

namespace velinor::tray_e2e {
namespace {

using shell::ButtonState;
using shell::MouseButton;
using shell::TrayIconEvent;
using test_dbus::spin_for;
using test_dbus::spin_until;
using namespace std::chrono_literals;

// Longer than the item waits before its one retry.
constexpr auto kPastRetry = 1500ms;

class StatusNotifierItemTest : public TrayItemTest {};

TEST_F(StatusNotifierItemTest, RegistersWithTheWatcherAndShowsIconTooltipAndMenu) {
    const auto watcher = start_watcher();
    ASSERT_TRUE(watcher);
    auto item = create_item(velinor_settings());
    ASSERT_TRUE(item) << item.error().text;

    // The name holds the process id and a running number, so process 4242 might own
    // org.kde.StatusNotifierItem-4242-3. The number is matched by pattern because earlier tests in
    // the same process may have used the lower ones; zero and leading zeros are refused.
    EXPECT_TRUE(std::regex_match(
        (*item)->bus_name(),
        std::regex("org\\.kde\\.StatusNotifierItem-" + std::to_string(getpid()) + "-[1-9][0-9]*")))
        << (*item)->bus_name();
    ASSERT_TRUE(registered(*watcher, **item));
    EXPECT_EQ(watcher->registration_calls(), 1);

    const auto properties = test_dbus::read_item_properties(host_.get(), (*item)->bus_name());
    ASSERT_TRUE(properties) << properties.error().text;
    EXPECT_EQ(properties->category, "ApplicationStatus");
    EXPECT_EQ(properties->id, kApplicationId);
    EXPECT_EQ(properties->title, "Velinor");
    EXPECT_EQ(properties->status, "Active");
    EXPECT_EQ(properties->window_id, 0);
    EXPECT_EQ(properties->icon_name, "");
    EXPECT_FALSE(properties->item_is_menu);
    EXPECT_EQ(properties->menu, kMenuPath);
    EXPECT_EQ(properties->tool_tip.title, "Velinor");
    EXPECT_EQ(properties->tool_tip.icon_name, "");

    // The expected bytes come from the shell's own converter, so this checks that the pixels cross
    // the bus unchanged, not that the conversion itself is right.
    const auto expected = shell::tray::rgba_to_argb32_network_order(test_icon());
    ASSERT_TRUE(expected);
    ASSERT_EQ(properties->icon_pixmaps.size(), 1u);
    EXPECT_EQ(properties->icon_pixmaps[0].width, 32);
    EXPECT_EQ(properties->icon_pixmaps[0].height, 32);
    EXPECT_EQ(properties->icon_pixmaps[0].argb, expected->argb);
}

TEST_F(StatusNotifierItemTest, ExportsExactlyTheMenuItemsInOrder) {
    auto item = create_item(velinor_settings());
    ASSERT_TRUE(item) << item.error().text;
    ASSERT_TRUE(menu_exported(**item));

    const auto version = test_dbus::read_menu_version(host_.get(), menu_address(**item));
    ASSERT_TRUE(version) << version.error().text;
    EXPECT_GE(*version, 3u) << "hosts would not use EventGroup";

    const auto root = test_dbus::read_menu_layout(host_.get(), menu_address(**item));
    ASSERT_TRUE(root) << root.error().text;
    EXPECT_EQ(root->id, 0);
    EXPECT_EQ(root->children_display, "submenu");
    const char* const labels[] = {"Otvoriť Velinor", "Skryť", "Ukončiť"};
    // Fatal, because the loop runs over the children and would read past the end of labels if the
    // menu had a fourth entry. Comparing by index also pins the order.
    ASSERT_EQ(root->children.size(), std::size(labels));
    for (std::size_t i = 0; i < root->children.size(); ++i) {
        SCOPED_TRACE(labels[i]);
        const test_dbus::MenuNode& node = root->children[i];
        EXPECT_EQ(node.label, labels[i]);
        EXPECT_EQ(node.type, "standard");
        EXPECT_TRUE(node.enabled);
        EXPECT_TRUE(node.visible);
        EXPECT_TRUE(node.children.empty());
    }
}

TEST_F(StatusNotifierItemTest, ExportsDisabledItemsAndUnderscoresAsTheyAre) {
    shell::NativeTrayIconSettings settings = velinor_settings();
    // The third field is the enabled flag. In an exported menu label a single underscore marks the
    // access key, so a literal one has to be doubled: Save_as must be read back as Save__as.
    settings.menu_items = {{"save", "Save_as", false, std::nullopt},
                           {"open", "Open", true, std::nullopt}};
    auto item = create_item(settings);
    ASSERT_TRUE(item) << item.error().text;
    ASSERT_TRUE(menu_exported(**item));

    const auto root = test_dbus::read_menu_layout(host_.get(), menu_address(**item));
    ASSERT_TRUE(root) << root.error().text;
    ASSERT_EQ(root->children.size(), 2u);
    EXPECT_EQ(root->children[0].label, "Save__as");
    EXPECT_FALSE(root->children[0].enabled);
    EXPECT_EQ(root->children[1].label, "Open");
    EXPECT_TRUE(root->children[1].enabled);
}

TEST_F(StatusNotifierItemTest, ChoosingAnItemByEventOrEventGroupGivesItsIdentifier) {
    auto item = create_item(velinor_settings());
    ASSERT_TRUE(item) << item.error().text;
    const test_dbus::MenuAddress menu = menu_address(**item);
    ASSERT_TRUE(menu_exported(**item));
    const auto root = test_dbus::read_menu_layout(host_.get(), menu);
    ASSERT_TRUE(root) << root.error().text;
    ASSERT_EQ(root->children.size(), 3u);
    // The identifiers stand in the order of velinor_menu(), so ids[i] belongs to the layout's
    // child i. The layout's numeric ids are read from the bus and not assumed.
    const char* const ids[] = {"open", "hide", "quit"};

    // Six rounds: each of the three entries is chosen once by Event and once by EventGroup, since
    // a host may use either call.
    for (const bool grouped : {false, true}) {
        for (std::size_t i = 0; i < std::size(ids); ++i) {
            SCOPED_TRACE(std::string(grouped ? "EventGroup " : "Event ") + ids[i]);
            // Emptied each round, so the comparison below sees this round's choice and not the one
            // before it.
            chosen_.clear();
            const std::int32_t node = root->children[i].id;
            if (grouped) {
                // Id 0 is the root of the layout. The root is announced before any event is sent
                // to its entries, as a host does when it opens the menu.
                ASSERT_TRUE(succeeded(test_dbus::about_to_show_group(host_.get(), menu, {0})));
                // A hover first: only the click that follows may choose.
                ASSERT_TRUE(succeeded(
                    test_dbus::send_menu_event_group(host_.get(), menu, {node}, "hovered")));
                ASSERT_TRUE(succeeded(test_dbus::send_menu_event_group(host_.get(), menu, {node})));
            } else {
                const auto shown = test_dbus::about_to_show(host_.get(), menu, 0);
                ASSERT_TRUE(shown) << shown.error().text;
                ASSERT_TRUE(
                    succeeded(test_dbus::send_menu_event(host_.get(), menu, node, "hovered")));
                ASSERT_TRUE(succeeded(test_dbus::send_menu_event(host_.get(), menu, node)));
            }
            EXPECT_TRUE(spin_until([&] { return !chosen_.empty(); }));
            EXPECT_EQ(chosen_, std::vector<std::string>{ids[i]});
        }
    }
    // Never cleared in the loop, so this covers all six rounds: choosing from the menu must not be
    // reported as a click on the icon.
    EXPECT_TRUE(events_.empty());
}

TEST_F(StatusNotifierItemTest, HostClicksBecomeAPressThenAReleaseOfOneButton) {
    auto item = create_item(velinor_settings());
    ASSERT_TRUE(item) << item.error().text;
    // Each row pairs the D-Bus method a host calls with the button the application must be told
    // about.
    const struct {
        const char* method;
        MouseButton button;
    } cases[] = {
        {"Activate", MouseButton::Left},
        {"SecondaryActivate", MouseButton::Middle},
        {"ContextMenu", MouseButton::Right},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // Cleared before the scroll, not after it, so that an event caused by scrolling would stay
        // in the list and upset the count or the order checked below.
        events_.clear();
        // Scrolling comes first and must add nothing.
        ASSERT_TRUE(
            succeeded(test_dbus::scroll_item(host_.get(), (*item)->bus_name(), 120, "vertical")));
        // The negative y shows that the host's coordinates are passed on as signed numbers and are
        // not clamped to the screen.
        ASSERT_TRUE(
            succeeded(test_dbus::click_item(host_.get(), (*item)->bus_name(), c.method, 640, -2)));

        // Waits for at least two, so a surplus event already delivered fails the next line at once
        // instead of running into the timeout here.
        ASSERT_TRUE(spin_until([&] { return events_.size() >= 2; }));
        ASSERT_EQ(events_.size(), 2u);
        const ButtonState states[] = {ButtonState::Pressed, ButtonState::Released};
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(events_[i].kind, TrayIconEvent::Kind::Click);
            EXPECT_EQ(events_[i].button, c.button);
            EXPECT_EQ(events_[i].state, states[i]);
            EXPECT_EQ(events_[i].id, kIconId);
            EXPECT_EQ(events_[i].position, (shell::PhysicalPosition{640, -2}));
        }
    }
    EXPECT_TRUE(chosen_.empty());
}

TEST_F(StatusNotifierItemTest, WaitsForAWatcherThatComesLater) {
    auto item = create_item(velinor_settings());
    ASSERT_TRUE(item) << item.error().text;
    // Lets the main loop run while no watcher is on the bus, so the item is already waiting when
    // one appears. It must then register by itself, with a single call.
    spin_for(200ms);

    const auto watcher = start_watcher();
    ASSERT_TRUE(watcher);
    EXPECT_TRUE(registered(*watcher, **item));
    EXPECT_EQ(watcher->registration_calls(), 1);
}

TEST_F(StatusNotifierItemTest, RegistersAgainWhenTheWatcherComesBackAndKeepsItsHandlers) {
    auto item = create_item(velinor_settings());
    ASSERT_TRUE(item) << item.error().text;
    auto watcher = start_watcher();
    ASSERT_TRUE(watcher);
    ASSERT_TRUE(registered(*watcher, **item));

    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE("restart " + std::to_string(restart));
        // The old watcher has to be gone first. A plain assignment would start the new one while
        // the old one was still on the bus, and no restart would be seen.
        watcher.reset();
        watcher = start_watcher();
        ASSERT_TRUE(watcher);
        EXPECT_TRUE(registered(*watcher, **item));
        // Each watcher object counts only the calls made to it, so the count is 1 again after
        // every restart and does not add up to 2 or 3.
        EXPECT_EQ(watcher->registration_calls(), 1);
    }

    // From here on the same item is used without being created anew: its properties, its click
    // handler and its menu must all have outlived both restarts.
    const auto properties = test_dbus::read_item_properties(host_.get(), (*item)->bus_name());
    ASSERT_TRUE(properties) << properties.error().text;
    EXPECT_EQ(properties->tool_tip.title, "Velinor");
    EXPECT_EQ(properties->icon_pixmaps.size(), 1u);
    ASSERT_TRUE(
        succeeded(test_dbus::click_item(host_.get(), (*item)->bus_name(), "Activate", 1, 1)));
    EXPECT_TRUE(spin_until([&] { return events_.size() == 2; }));
    ASSERT_TRUE(menu_exported(**item));
    const auto root = test_dbus::read_menu_layout(host_.get(), menu_address(**item));
    ASSERT_TRUE(root) << root.error().text;
    // Fatal, because children[2], the quit entry, is used next.
    ASSERT_EQ(root->children.size(), 3u);
    ASSERT_TRUE(
        test_dbus::send_menu_event(host_.get(), menu_address(**item), root->children[2].id));
    EXPECT_TRUE(spin_until([&] { return chosen_ == std::vector<std::string>{"quit"}; }));
}

TEST_F(StatusNotifierItemTest, RetriesTheRegistrationOnceWhenTheWatcherIsNotReady) {
    // failing is how many registrations the watcher turns down before it accepts one, and calls is
    // how many the item may make in all. With UnknownObject failing once, the first call is
    // refused and the second succeeds: 2 calls, registered. Failing twice, the retry is refused
    // too and no third call follows. AccessDenied is a final answer and gets no retry, so the
    // count stays at 1 although a second call would have been accepted.
    const struct {
        const char* error;
        int failing;
        int calls;
        bool registers;
    } cases[] = {
        {"org.freedesktop.DBus.Error.UnknownObject", 1, 2, true},
        {"org.freedesktop.DBus.Error.ServiceUnknown", 1, 2, true},
        {"org.freedesktop.DBus.Error.UnknownMethod", 1, 2, true},
        {"org.freedesktop.DBus.Error.UnknownObject", 2, 2, false},
        {"org.freedesktop.DBus.Error.AccessDenied", 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.error) + " x" + std::to_string(c.failing));
        auto watcher = start_watcher({c.failing, c.error});
        ASSERT_TRUE(watcher);
        // Declared after the watcher, so at the end of a round the item is destroyed first, while
        // its watcher still runs. That also frees the object path for the next round's item.
        auto item = create_item(velinor_settings());
        ASSERT_TRUE(item) << item.error().text;

        if (c.registers) {
            EXPECT_TRUE(registered(*watcher, **item));
        } else {
            // Nothing signals that no further call will come, so the time of the retry is waited
            // out. Checked sooner, the call count could be right merely because the retry was
            // still pending.
            spin_for(kPastRetry);
            EXPECT_TRUE(watcher->registered_items().empty());
        }
        EXPECT_EQ(watcher->registration_calls(), c.calls);
    }
}

TEST_F(StatusNotifierItemTest, SaysItIsShownOnlyWhileTheWatcherHasAHostAndTookTheItem) {
    auto item = create_item(velinor_settings());
    ASSERT_TRUE(item) << item.error().text;
    spin_for(200ms);
    EXPECT_TRUE(shown_reports_.empty()) << "shown without a watcher";

    auto watcher = start_watcher({.host_registered = false});
    ASSERT_TRUE(watcher);
    ASSERT_TRUE(registered(*watcher, **item));
    EXPECT_TRUE(shown_reports_.empty()) << "shown without a host";

    // The steps build on each other and must stay in this order: each one starts from the state
    // the step before it left. The lambdas hold watcher by reference, so after the last step it is
    // null until a new one is assigned below.
    const struct {
        const char* name;
        std::function<void()> change;
        bool shown;
    } steps[] = {
        {"a host registers", [&] { watcher->set_host_registered(true); }, true},
        {"the host leaves", [&] { watcher->set_host_registered(false); }, false},
        {"a host comes back", [&] { watcher->set_host_registered(true); }, true},
        {"the watcher quits", [&] { watcher.reset(); }, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        shown_reports_.clear();
        step.change();
        EXPECT_TRUE(spin_until([&] { return !shown_reports_.empty(); }));
        // Comparing the whole list means that one change gives one report, not a repeated or
        // flickering one.
        EXPECT_EQ(shown_reports_, std::vector<bool>{step.shown});
    }

    // Known as shown before the watcher lists the item: a close request that
    // follows the listing already hides the window.
    shown_reports_.clear();
    watcher = start_watcher();
    ASSERT_TRUE(watcher);
    ASSERT_TRUE(registered(*watcher, **item));
    EXPECT_EQ(shown_reports_, std::vector<bool>{true});
}

TEST_F(StatusNotifierItemTest, AnItemTheWatcherRefusesIsNotShown) {
    const auto watcher = start_watcher(
        {.failing_registrations = 1, .failure_error = "org.freedesktop.DBus.Error.AccessDenied"});
    ASSERT_TRUE(watcher);
    auto item = create_item(velinor_settings());
    ASSERT_TRUE(item) << item.error().text;
    // Taken as shown from the host's answer until the refusal comes.
    EXPECT_TRUE(spin_until([&] { return shown_reports_.size() == 2; }));
    EXPECT_EQ(shown_reports_, (std::vector<bool>{true, false}));
    EXPECT_EQ(watcher->registration_calls(), 1);
}

TEST_F(StatusNotifierItemTest, DestroyingTheItemTakesItOffTheBus) {
    const auto watcher = start_watcher();
    ASSERT_TRUE(watcher);
    auto item = create_item(velinor_settings());
    ASSERT_TRUE(item) << item.error().text;
    ASSERT_TRUE(registered(*watcher, **item));
    // Copied, because the item that owns the string is destroyed by the next statement while the
    // checks below still need the name.
    const std::string bus_name = (*item)->bus_name();

    // Resets the pointer inside the result, which destroys the tray item and leaves an empty
    // pointer behind.
    item->reset();

    EXPECT_TRUE(spin_until([&] { return watcher->registered_items().empty(); }));
    EXPECT_EQ(watcher->unregistered_items(),
              std::vector<std::string>{bus_name + test_dbus::kItemObjectPath});
    const auto has_owner = test_dbus::name_has_owner(host_.get(), bus_name);
    ASSERT_TRUE(has_owner) << has_owner.error().text;
    EXPECT_FALSE(*has_owner);
    // The connection stays: the objects themselves must be gone from it.
    const auto unique_name = g_dbus_connection_get_unique_name(test_session_bus());
    EXPECT_FALSE(test_dbus::read_item_properties(host_.get(), unique_name));
    EXPECT_FALSE(test_dbus::read_menu_layout(host_.get(), {unique_name, kMenuPath}));
}

TEST_F(StatusNotifierItemTest, AnIconThatCannotBeConvertedLeavesTheItemWithoutAnImage) {
    const auto watcher = start_watcher();
    ASSERT_TRUE(watcher);
    // The second case has 32 * 32 * 3 = 3072 bytes where four per pixel need 4096. In each case
    // creation must still succeed, with an item that has its tooltip but no pixmap.
    const struct {
        const char* name;
        std::optional<shell::Image> icon;
    } cases[] = {
        {"no image", std::nullopt},
        {"pixels missing", shell::Image{std::vector<std::uint8_t>(32 * 32 * 3), 32, 32}},
        {"empty image", shell::Image{{}, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shell::NativeTrayIconSettings settings = velinor_settings();
        settings.icon = c.icon;
        auto item = create_item(settings);
        ASSERT_TRUE(item) << item.error().text;
        // One watcher serves all three rounds. The wait looks for this round's bus name, so an
        // entry left from an earlier item cannot satisfy it.
        EXPECT_TRUE(registered(*watcher, **item));

        const auto properties = test_dbus::read_item_properties(host_.get(), (*item)->bus_name());
        ASSERT_TRUE(properties) << properties.error().text;
        EXPECT_TRUE(properties->icon_pixmaps.empty());
        EXPECT_EQ(properties->icon_name, "");
        EXPECT_EQ(properties->tool_tip.title, "Velinor");
    }
}

TEST_F(StatusNotifierItemTest, ASecondItemOnTheSameConnectionFailsAndLeavesTheFirstAlone) {
    auto first = create_item(velinor_settings());
    ASSERT_TRUE(first) << first.error().text;

    auto second = create_item(velinor_settings());
    ASSERT_FALSE(second);
    EXPECT_NE(second.error().text.find("cannot export the tray item at /StatusNotifierItem"),
              std::string::npos)
        << second.error().text;

    // The failed creation must not have taken down or replaced the object the first item has at
    // the same path.
    const auto properties = test_dbus::read_item_properties(host_.get(), (*first)->bus_name());
    ASSERT_TRUE(properties) << properties.error().text;
    EXPECT_EQ(properties->title, "Velinor");

    // Once the first item is gone the path is free again. The third creation also shows that the
    // failed second one left nothing registered there.
    first->reset();
    auto third = create_item(velinor_settings());
    EXPECT_TRUE(third) << third.error().text;
}

TEST_F(StatusNotifierItemTest, AConnectionOtherThanTheSessionBusIsRefused) {
    // The host connection is on the very same bus, so the refusal is about which connection is
    // passed and not about which bus it leads to.
    const auto item =
        shell::gtk::GtkNativeTrayIcon::create(host_.get(), velinor_settings(), *this, *this);
    ASSERT_FALSE(item);
    EXPECT_EQ(item.error().text, "the tray item must be exported on the session bus connection");
}

TEST_F(StatusNotifierItemTest, ANameHeldByAnotherConnectionFailsTheCreation) {
    auto item = create_item(velinor_settings());
    ASSERT_TRUE(item) << item.error().text;
    const std::string name = (*item)->bus_name();
    // Works out the name the next item will ask for. If this item is
    // org.kde.StatusNotifierItem-4242-7, the number is 7 and the host connection takes the name
    // ending in -8.
    const int number = std::stoi(name.substr(name.rfind('-') + 1));
    const std::string next_name = name.substr(0, name.rfind('-') + 1) + std::to_string(number + 1);
    const auto reply = test_dbus::call_method(
        host_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", next_name.c_str(), 4u), G_VARIANT_TYPE("(u)"));
    ASSERT_TRUE(reply) << reply.error().text;
    // Destroyed before the next attempt to free the object path. Otherwise creation would fail on
    // the path and never get as far as the name.
    item->reset();

    auto blocked = create_item(velinor_settings());
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error().text,
              "cannot own the bus name " + next_name + ": another connection holds it");

    // The host still holds the name, so this succeeds only because the failed attempt used up its
    // number and the item moves on to a later one.
    auto next = create_item(velinor_settings());
    ASSERT_TRUE(next) << next.error().text;
    EXPECT_NE((*next)->bus_name(), next_name);
}

}  // namespace
}  // namespace velinor::tray_e2e
