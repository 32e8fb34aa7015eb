// The item's own menu, which some hosts ask it to open; needs an X display.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/tray/tray_fixture.h"
#include "tests/support/dbus/main_loop.h"
#include "x11/virtual_display.h"

namespace velinor::tray_e2e {
namespace {

using shell::ButtonState;
using shell::MouseButton;
using test_dbus::spin_until;
using namespace std::chrono_literals;

// A private display without a window manager, started on first use and kept
// until the process ends, with GTK initialised on it once.
shell::Status ensure_gtk_display() {
    // Declared before the result below, whose initialiser fills it; as a static it keeps the
    // display running after the function returns.
    static std::unique_ptr<e2e::VirtualDisplay> display;
    // Runs once, and a failure is kept as well, so each later test is skipped for the same reason
    // without another attempt.
    static const shell::Status ready = []() -> shell::Status {
        VELINOR_TRY_ASSIGN(auto started, e2e::VirtualDisplay::start({.window_manager = false}));
        display = std::move(started);
        // Both variables must be set before GTK is initialised, which is when it picks its backend
        // and opens the display. Forcing x11 keeps it off a Wayland session the tests may be run
        // from.
        setenv("DISPLAY", display->name().c_str(), 1);
        setenv("GDK_BACKEND", "x11", 1);
        if (!gtk_init_check(nullptr, nullptr)) {
            return shell::fail("GTK cannot open display " + display->name());
        }
        return shell::ok();
    }();
    return ready;
}

// The popup menu shown on screen, if any.
GtkWidget* shown_menu() {
    // GTK puts a popup menu in a toplevel window of its own, so the menu is found as the child of
    // a visible toplevel. Returns null when none is shown. Only the list is freed; the widgets
    // still belong to GTK.
    GList* toplevels = gtk_window_list_toplevels();
    GtkWidget* menu = nullptr;
    for (GList* node = toplevels; node != nullptr; node = node->next) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(node->data));
        if (gtk_widget_get_visible(GTK_WIDGET(node->data)) && child != nullptr &&
            GTK_IS_MENU(child)) {
            menu = child;
        }
    }
    g_list_free(toplevels);
    return menu;
}

std::vector<GtkWidget*> entries_of(GtkWidget* menu) {
    // The list is ours to free but its widgets are not, so the returned pointers hold only as long
    // as the menu does.
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    std::vector<GtkWidget*> entries;
    for (GList* node = children; node != nullptr; node = node->next) {
        entries.push_back(GTK_WIDGET(node->data));
    }
    g_list_free(children);
    return entries;
}

void move_pointer(int x, int y) {
    GdkDisplay* display = gdk_display_get_default();
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    gdk_device_warp(pointer, gdk_display_get_default_screen(display), x, y);
    // Waits until the X server has handled the warp, so a menu opened next finds the pointer at
    // its new place.
    gdk_display_sync(display);
}

class PopupMenuTest : public TrayItemTest {
protected:
    void SetUp() override {
        // Skipping returns from here, so the base fixture is not set up and the test's body does
        // not run.
        if (const shell::Status display = ensure_gtk_display(); !display) {
            GTEST_SKIP() << "the popup menu needs a display: " << display.error().text;
        }
        TrayItemTest::SetUp();
    }

    void click(const shell::gtk::GtkNativeTrayIcon& item, const char* method) {
        // Cleared so that the indexes 0 and 1 in the tests mean this click's press and release.
        // One method call yields both events, and the loop must spin for them to arrive.
        events_.clear();
        ASSERT_TRUE(succeeded(test_dbus::click_item(host_.get(), item.bus_name(), method, 5, 5)));
        ASSERT_TRUE(spin_until([&] { return events_.size() == 2; }));
    }
};

TEST_F(PopupMenuTest, ContextMenuOpensTheMenuAbovePointerAndAChoiceGivesItsIdentifier) {
    auto item = create_item(velinor_settings());
    ASSERT_TRUE(item) << item.error().text;
    // Far from the (5, 5) that click() sends, so the position checked below shows that the menu
    // follows the pointer and not the call's coordinates.
    move_pointer(300, 400);

    click(**item, "ContextMenu");

    EXPECT_EQ(events_[0].button, MouseButton::Right);
    EXPECT_EQ(events_[0].state, ButtonState::Pressed);
    EXPECT_EQ(events_[1].button, MouseButton::Right);
    EXPECT_EQ(events_[1].state, ButtonState::Released);
    GtkWidget* menu = shown_menu();
    ASSERT_NE(menu, nullptr);
    const std::vector<GtkWidget*> entries = entries_of(menu);
    const char* const labels[] = {"Otvoriť Velinor", "Skryť", "Ukončiť"};
    ASSERT_EQ(entries.size(), std::size(labels));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_STREQ(gtk_menu_item_get_label(GTK_MENU_ITEM(entries[i])), labels[i]);
        EXPECT_TRUE(gtk_widget_is_sensitive(entries[i]));
    }

    GtkWidget* toplevel = gtk_widget_get_toplevel(menu);
    // The window has its final place and size only once it is mapped, so the geometry is read
    // after that.
    ASSERT_TRUE(spin_until([&] { return gtk_widget_get_mapped(toplevel); }));
    GdkWindow* window = gtk_widget_get_window(toplevel);
    int x = 0;
    int y = 0;
    gdk_window_get_origin(window, &x, &y);
    // The menu's bottom left corner sits at the pointer: a menu 90 pixels high would have its top
    // at y = 310, and 310 + 90 = 400.
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y + gdk_window_get_height(window), 400);

    // Entry 1 is "Skryť"; what arrives is its identifier "hide", not its label. The choice is
    // checked without spinning the loop, so it has to be delivered during the activation itself.
    gtk_menu_item_activate(GTK_MENU_ITEM(entries[1]));
    EXPECT_EQ(chosen_, std::vector<std::string>{"hide"});
}

TEST_F(PopupMenuTest, ActivateOpensTheMenuOnlyWhenTheSettingAsksForIt) {
    // The pass without the menu goes first, so a menu left from the other pass cannot be mistaken
    // for one it opened.
    for (const bool menu_on_left_click : {false, true}) {
        SCOPED_TRACE(menu_on_left_click ? "menu on left click" : "no menu on left click");
        shell::NativeTrayIconSettings settings = velinor_settings();
        settings.menu_on_left_click = menu_on_left_click;
        auto item = create_item(settings);
        ASSERT_TRUE(item) << item.error().text;

        click(**item, "Activate");

        EXPECT_EQ(events_[1].button, MouseButton::Left);
        EXPECT_EQ(shown_menu() != nullptr, menu_on_left_click);
        // SecondaryActivate must change nothing: no menu appears in the first pass, and the one
        // opened by Activate stays up in the second.
        click(**item, "SecondaryActivate");
        EXPECT_EQ(shown_menu() != nullptr, menu_on_left_click);
    }
    // Opening the menu must not count as choosing from it, in either pass.
    EXPECT_TRUE(chosen_.empty());
}

}  // namespace
}  // namespace velinor::tray_e2e
