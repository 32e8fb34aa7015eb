// The real program's tray as a notification-area host sees it over D-Bus: its
// registration, properties and menu, what Activate and the menu do to the main
// window, the end through "Ukončiť", a restarted watcher and a second start.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "main/generated_window_icon.h"
#include "program_session.h"
#include "shell/core/tray/icon_pixmap.h"
#include "tests/support/dbus/bus_client.h"
#include "tests/support/dbus/item_client.h"
#include "tests/support/dbus/main_loop.h"
#include "tests/support/dbus/status_notifier_watcher.h"

// Last, and its Status macro dropped: Xlib's macros would rename what the
// headers above declare.
#include <X11/Xlib.h>
#undef Status

namespace e2e {
namespace {

using namespace std::chrono_literals;
namespace test_dbus = velinor::test_dbus;

// These must match the program's menu letter for letter, because the tests look entries up by
// label.
constexpr const char* kOpenLabel = "Otvoriť Velinor";
constexpr const char* kHideLabel = "Skryť";
constexpr const char* kQuitLabel = "Ukončiť";
// Generous for sanitizer builds, where the program starts slowly.
constexpr auto kProgramTimeout = 60s;
constexpr auto kWindowManagerTimeout = 10s;

::testing::AssertionResult succeeded(const shell::Status& status) {
    if (status) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << status.error().text;
}

// The program makes one tray item, the first in its process, so the number is fixed: process 4242
// must own org.kde.StatusNotifierItem-4242-1.
std::string item_bus_name(pid_t pid) {
    return "org.kde.StatusNotifierItem-" + std::to_string(pid) + "-1";
}

shell::tray::ArgbPixmap default_icon_in_network_order() {
    const std::uint32_t width = generated::kDefaultWindowIconWidth;
    const std::uint32_t height = generated::kDefaultWindowIconHeight;
    const std::uint8_t* rgba = generated::kDefaultWindowIconRgba;
    // Copies the generated bytes into an image, four per pixel: 32 x 32 gives 4096. Widening width
    // first keeps the whole product in std::size_t.
    const shell::Image icon{{rgba, rgba + std::size_t{width} * height * 4}, width, height};
    auto pixmap = shell::tray::rgba_to_argb32_network_order(icon);
    EXPECT_TRUE(pixmap) << pixmap.error().text;
    // A failed conversion has already failed the test above. The empty pixmap only lets the caller
    // go on, and its comparison then fails as well.
    return pixmap ? std::move(pixmap).value() : shell::tray::ArgbPixmap{};
}

// Whether a window is mapped or destroyed, seen from a connection of its own
// that asked for the window's structure events before anything happens.
class StructureEvents {
public:
    StructureEvents(const std::string& display, XWindow window)
        : display_(XOpenDisplay(display.c_str())), window_(window) {
        if (display_ != nullptr) {
            XSelectInput(display_, window_, StructureNotifyMask);
            // Waits until the server has handled the selection. Without it the constructor could
            // return with the request still in the output buffer, and an early map or destroy
            // would be missed.
            XSync(display_, False);
        }
    }
    ~StructureEvents() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    StructureEvents(const StructureEvents&) = delete;
    StructureEvents& operator=(const StructureEvents&) = delete;

    // To be checked before maps() or destroyed(), which use the display without looking whether it
    // was opened.
    bool listening() const { return display_ != nullptr; }
    // Counts the maps since construction. A window that is shown for a moment and hidden again
    // leaves a trace here that a look at its current state would miss.
    int maps() {
        read_events();
        return maps_;
    }
    bool destroyed() {
        read_events();
        return destroyed_;
    }

private:
    void read_events() {
        // The round trip brings in what the server has sent so far. The loop then takes only
        // events that are already queued, so XNextEvent never blocks.
        XSync(display_, False);
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.xany.window != window_) continue;
            if (event.type == MapNotify) ++maps_;
            if (event.type == DestroyNotify) destroyed_ = true;
        }
    }

    Display* display_;
    XWindow window_;
    int maps_ = 0;
    bool destroyed_ = false;
};

// A plain window of the test's own that takes focus through the window manager,
// as a taskbar activates a window, so that bringing the program's window back has
// to take focus from it.
class OtherWindow {
public:
    explicit OtherWindow(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
        // Leaves the window id at 0, which the tests check before they go on.
        if (display_ == nullptr) return;
        window_ =
            XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 300, 200, 0, 0, 0);
        XStoreName(display_, window_, "other");
        XMapWindow(display_, window_);
        XFlush(display_);
    }
    ~OtherWindow() {
        // Closing the connection also makes the server destroy the window, so it needs no call of
        // its own.
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;

    XWindow id() const { return window_; }
    // Asks the window manager for focus by a message to the root window, instead of setting the
    // focus directly. It returns once the request is sent, so callers poll the active window to
    // learn when it has taken effect.
    void activate() {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window_;
        event.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;  // from a pager, which the window manager obeys
        event.xclient.data.l[1] = CurrentTime;
        // With these two masks the event reaches the window manager, which is the client that
        // selected substructure redirection on the root window.
        XSendEvent(display_, DefaultRootWindow(display_), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(display_);
    }

private:
    Display* display_;
    XWindow window_ = 0;
};

// The ways to put the window away and to bring it back. Naming them lets the tests combine them in
// tables and leave the details to perform().
enum class Action {
    CloseRequest,
    Iconify,
    Activate,
    HideByEvent,
    HideByEventGroup,
    OpenByEvent,
    OpenByEventGroup
};

// Runs the real program in a session of its own for each test. The program is up first and the
// watcher follows, so every test begins with an item that had to wait for its watcher. After SetUp
// the window is visible, the item is registered and its menu has been read once. The window is
// observed through X, the tray through the host connection and the watcher.
class TrayProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        session_ = ProgramSession::start();
        ASSERT_TRUE(session_);
        window_ = session_->wait_for_main_window();
        ASSERT_NE(window_, 0u) << session_->program().standard_error();
        // The window is mapped from the event loop, which runs once the setup
        // hook, tray included, is done: the item now waits for a watcher.
        ASSERT_TRUE(wait_until([&] { return x().is_viewable(window_); }));

        auto host = test_dbus::connect_to_bus(session_->bus_address());
        ASSERT_TRUE(host) << host.error().text;
        host_ = std::move(host).value();
        // A fatal assertion inside start_watcher() ends only that function. The wrapper makes
        // SetUp stop too, instead of going on with a null watcher.
        ASSERT_NO_FATAL_FAILURE(start_watcher());
        item_ = item_bus_name(session_->program().pid());
        ASSERT_TRUE(registered(item_, 5s)) << session_->program().standard_error();
        // Read once and kept for the whole test, so later choices also check that the layout ids
        // stay valid while the window is hidden, shown or the watcher restarted.
        menu_ = read_menu(item_);
    }

    XDesktop& x() { return session_->x(); }
    GDBusConnection* host() { return host_.get(); }

    void start_watcher() {
        // The member is replaced only after the new watcher has started. A test that restarts the
        // watcher must therefore reset watcher_ itself first, or both would be on the bus
        // together.
        auto watcher = test_dbus::StatusNotifierWatcher::start(session_->bus_address());
        ASSERT_TRUE(watcher) << watcher.error().text;
        watcher_ = std::move(watcher).value();
    }

    bool registered(const std::string& item, std::chrono::milliseconds timeout) {
        return test_dbus::spin_until(
            [&] {
                // Fetched anew on each pass, since the list changes as the item comes and goes.
                // The result is false when the time runs out.
                const auto& items = watcher_->registered_items();
                return std::find(items.begin(), items.end(), item + test_dbus::kItemObjectPath) !=
                       items.end();
            },
            timeout);
    }

    struct ItemMenu {
        test_dbus::MenuAddress address;
        std::map<std::string, std::int32_t> ids;  // by label
    };

    // The menu at the item's Menu path, once it answers.
    ItemMenu read_menu(const std::string& item) {
        // The menu's path is taken from the item's own properties, as a host finds it, and is not
        // assumed. On failure the menu comes back empty with the failure recorded, and a later
        // choose() then reports a missing entry.
        const auto properties = test_dbus::read_item_properties(host(), item);
        EXPECT_TRUE(properties) << properties.error().text;
        if (!properties) return {};
        ItemMenu menu{{item, properties->menu}, {}};
        EXPECT_TRUE(succeeded(test_dbus::wait_for_menu(host(), menu.address)));
        const auto layout = test_dbus::read_menu_layout(host(), menu.address);
        EXPECT_TRUE(layout) << layout.error().text;
        if (!layout) return {};
        for (const auto& entry : layout->children) menu.ids[entry.label] = entry.id;
        return menu;
    }

    ::testing::AssertionResult choose(const ItemMenu& menu, const std::string& label,
                                      bool as_group = false) {
        // Looks the label up in the ids read earlier. An unknown label fails here by name, before
        // anything is sent over the bus.
        const auto id = menu.ids.find(label);
        if (id == menu.ids.end()) return ::testing::AssertionFailure() << "no item " << label;
        return succeeded(as_group
                             ? test_dbus::send_menu_event_group(host(), menu.address, {id->second})
                             : test_dbus::send_menu_event(host(), menu.address, id->second));
    }

    bool shown_with_focus(XWindow window) {
        // Being viewable is not enough: a window can be mapped and still lie behind another. It
        // must also be the one the window manager calls active.
        return x().is_viewable(window) && x().active_window() == window;
    }

    // What a user does to the window, through the window manager or the tray.
    void perform(Action action) {
        // Only sets the action going. The window changes later, in other processes, so every
        // caller polls for the state it expects.
        switch (action) {
            case Action::CloseRequest:
                return x().request_close(window_);
            case Action::Iconify:
                return x().iconify(window_);
            case Action::Activate:
                EXPECT_TRUE(succeeded(test_dbus::click_item(host(), item_, "Activate", 10, 10)));
                return;
            case Action::HideByEvent:
            case Action::HideByEventGroup:
                // Both cases choose the same entry. The comparison decides whether it is sent as
                // EventGroup or as a single Event.
                EXPECT_TRUE(choose(menu_, kHideLabel, action == Action::HideByEventGroup));
                return;
            case Action::OpenByEvent:
            case Action::OpenByEventGroup:
                EXPECT_TRUE(choose(menu_, kOpenLabel, action == Action::OpenByEventGroup));
                return;
        }
    }

    // Declared first and so destroyed last: the watcher and the host connection below are gone
    // before the session whose bus they use.
    std::unique_ptr<ProgramSession> session_;
    test_dbus::GObjectPtr<GDBusConnection> host_;
    std::unique_ptr<test_dbus::StatusNotifierWatcher> watcher_;
    XWindow window_ = 0;
    std::string item_;
    ItemMenu menu_;
};

TEST_F(TrayProgramTest, ShowsTheHostItsTitleTooltipIconAndThreeItemMenu) {
    const auto properties = test_dbus::read_item_properties(host(), item_);
    ASSERT_TRUE(properties) << properties.error().text;
    EXPECT_EQ(properties->title, "Velinor");
    EXPECT_EQ(properties->tool_tip.title, "Velinor");
    EXPECT_EQ(properties->category, "ApplicationStatus");
    EXPECT_EQ(properties->status, "Active");
    EXPECT_FALSE(properties->item_is_menu);
    EXPECT_EQ(properties->icon_name, "");
    ASSERT_EQ(properties->icon_pixmaps.size(), 1u);
    const test_dbus::Pixmap& pixmap = properties->icon_pixmaps.front();
    EXPECT_EQ(pixmap.width, 32);
    EXPECT_EQ(pixmap.height, 32);
    // Compared whole, not printed: 4096 bytes say nothing in a failure.
    EXPECT_TRUE(pixmap.argb == default_icon_in_network_order().argb);

    const auto layout = test_dbus::read_menu_layout(host(), menu_.address);
    ASSERT_TRUE(layout) << layout.error().text;
    const std::vector<std::string> labels = {kOpenLabel, kHideLabel, kQuitLabel};
    ASSERT_EQ(layout->children.size(), labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const test_dbus::MenuNode& entry = layout->children[i];
        SCOPED_TRACE(labels[i]);
        EXPECT_EQ(entry.label, labels[i]);
        EXPECT_EQ(entry.type, "standard");
        EXPECT_TRUE(entry.enabled);
        EXPECT_TRUE(entry.visible);
        EXPECT_TRUE(entry.children.empty());
    }
    EXPECT_EQ(menu_.ids.size(), labels.size()) << "the items share layout ids";
}

TEST_F(TrayProgramTest, ActivateAndOpenBringBackAWindowThatWasClosedMinimisedOrHidden) {
    // Six pairs: each way of bringing the window back is tried twice, after different ways of
    // putting it away. A round starts from the shown window the round before it left, so a failed
    // return also affects the next row.
    const struct {
        const char* name;
        Action put_away;
        Action bring_back;
    } cases[] = {
        {"close request, Activate", Action::CloseRequest, Action::Activate},
        {"minimised, Activate", Action::Iconify, Action::Activate},
        {"hidden by Event, open by Event", Action::HideByEvent, Action::OpenByEvent},
        {"hidden by EventGroup, open by EventGroup", Action::HideByEventGroup,
         Action::OpenByEventGroup},
        {"minimised, open by Event", Action::Iconify, Action::OpenByEvent},
        {"close request, open by EventGroup", Action::CloseRequest, Action::OpenByEventGroup},
    };
    OtherWindow other(session_->display_name());
    ASSERT_NE(other.id(), 0u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        perform(c.put_away);
        ASSERT_TRUE(test_dbus::poll_until([&] { return !x().is_viewable(window_); },
                                          kWindowManagerTimeout));
        // Focus is moved away on purpose and waited for. Otherwise the program's window could
        // count as active in the last check without having asked for focus again.
        other.activate();
        ASSERT_TRUE(test_dbus::poll_until([&] { return x().active_window() == other.id(); },
                                          kWindowManagerTimeout));

        perform(c.bring_back);
        EXPECT_TRUE(
            test_dbus::poll_until([&] { return shown_with_focus(window_); }, kWindowManagerTimeout))
            << "viewable " << x().is_viewable(window_) << ", active window " << x().active_window()
            << " instead of " << window_;
    }
    // The rounds include close requests, so this also shows that closing the window hides it and
    // does not end the program.
    EXPECT_TRUE(session_->program().running()) << session_->program().standard_error();
}

// Guards against a late attempt to focus the window undoing what the user did next. The window is
// hidden, brought back and minimised as soon as it has focus. The last poll is expected to fail,
// so it runs for its full time and catches a window that reappears at any of its checks.
TEST_F(TrayProgramTest, AWindowMinimisedRightAfterItCameBackStaysMinimised) {
    perform(Action::HideByEvent);
    ASSERT_TRUE(
        test_dbus::poll_until([&] { return !x().is_viewable(window_); }, kWindowManagerTimeout));
    perform(Action::Activate);
    ASSERT_TRUE(
        test_dbus::poll_until([&] { return shown_with_focus(window_); }, kWindowManagerTimeout));
    perform(Action::Iconify);
    ASSERT_TRUE(
        test_dbus::poll_until([&] { return !x().is_viewable(window_); }, kWindowManagerTimeout));
    // Longer than any focus retry the shell could still have pending.
    EXPECT_FALSE(test_dbus::poll_until([&] { return x().is_viewable(window_); }, 1500ms));
}

TEST_F(TrayProgramTest, QuitWhileHiddenEndsWithStatusZeroWithoutShowingTheWindowAndLeavesTheBus) {
    x().request_close(window_);
    ASSERT_TRUE(
        test_dbus::poll_until([&] { return !x().is_viewable(window_); }, kWindowManagerTimeout));
    // Created only once the window is hidden, so the map from the program's start is not counted
    // and any map seen later comes from quitting. It has its own connection and keeps its events
    // after the program has ended.
    StructureEvents window_events(session_->display_name(), window_);
    ASSERT_TRUE(window_events.listening());

    ASSERT_TRUE(choose(menu_, kQuitLabel));

    ASSERT_TRUE(
        test_dbus::poll_until([&] { return !session_->program().running(); }, kProgramTimeout));
    // The program has already ended, so a wait of 0 ms is enough to fetch its exit status.
    EXPECT_EQ(session_->program().wait_for_exit(0ms), 0) << session_->program().standard_error();
    EXPECT_TRUE(test_dbus::poll_until([&] { return window_events.destroyed(); }));
    // Read after the destruction was seen. No map can follow that for this window, so zero here
    // holds for the whole way from hidden to gone.
    EXPECT_EQ(window_events.maps(), 0);
    // Asked from the host connection, which belongs to the test and still works after the
    // program's own connection has closed.
    const auto has_owner = test_dbus::name_has_owner(host(), item_);
    ASSERT_TRUE(has_owner) << has_owner.error().text;
    EXPECT_FALSE(*has_owner);
    EXPECT_TRUE(test_dbus::spin_until([&] { return watcher_->registered_items().empty(); }));
    EXPECT_EQ(watcher_->unregistered_items(),
              std::vector<std::string>{item_ + test_dbus::kItemObjectPath});
}

TEST_F(TrayProgramTest, RegistersAgainWithARestartedWatcherAndKeepsItsMenuAndClicks) {
    // Dropped before the new one starts, so the program sees the watcher leave and come back.
    watcher_.reset();
    ASSERT_NO_FATAL_FAILURE(start_watcher());

    ASSERT_TRUE(registered(item_, 5s));
    const auto properties = test_dbus::read_item_properties(host(), item_);
    ASSERT_TRUE(properties) << properties.error().text;
    EXPECT_EQ(properties->tool_tip.title, "Velinor");
    EXPECT_EQ(properties->icon_pixmaps.size(), 1u);
    // Uses the menu read before the restart. The old layout ids must still lead to the same
    // entries.
    ASSERT_TRUE(choose(menu_, kHideLabel));
    EXPECT_TRUE(
        test_dbus::poll_until([&] { return !x().is_viewable(window_); }, kWindowManagerTimeout));
    // A click on the same item after the restart must still reach the program and show the window.
    // Focus is not checked here, as no other window competes for it.
    ASSERT_TRUE(succeeded(test_dbus::click_item(host(), item_, "Activate", 10, 10)));
    EXPECT_TRUE(
        test_dbus::poll_until([&] { return x().is_viewable(window_); }, kWindowManagerTimeout));
}

// A second start hands over and ends: the running program brings its window
// back as "Otvoriť Velinor" does, and keeps its one tray item.
TEST_F(TrayProgramTest, ASecondStartBringsBackTheWindowAndEndsWithZero) {
    OtherWindow other(session_->display_name());
    ASSERT_NE(other.id(), 0u);
    // Two rounds, because a window hidden by a close request and a minimised one are in different
    // states and both have to come back.
    for (const Action put_away : {Action::CloseRequest, Action::Iconify}) {
        SCOPED_TRACE(put_away == Action::CloseRequest ? "hidden" : "minimised");
        perform(put_away);
        ASSERT_TRUE(test_dbus::poll_until([&] { return !x().is_viewable(window_); },
                                          kWindowManagerTimeout));
        other.activate();
        ASSERT_TRUE(test_dbus::poll_until([&] { return x().active_window() == other.id(); },
                                          kWindowManagerTimeout));

        // Started while the first program is still running in the same session, with no arguments
        // beyond the executable itself.
        auto second = session_->start_another({VELINOR_EXECUTABLE});
        ASSERT_TRUE(second) << second.error().text;
        // The second process has to end by itself. Its status is fetched afterwards without
        // waiting, and zero means that handing over counts as success.
        EXPECT_TRUE(test_dbus::poll_until([&] { return !second->running(); }, kProgramTimeout));
        EXPECT_EQ(second->wait_for_exit(0ms), 0) << second->standard_error();

        EXPECT_TRUE(
            test_dbus::poll_until([&] { return shown_with_focus(window_); }, kWindowManagerTimeout))
            << "viewable " << x().is_viewable(window_) << ", active window " << x().active_window()
            << " instead of " << window_;
        // The whole list is compared, so an item registered by the second process and still listed
        // would fail the test, and so would the loss of the first one.
        EXPECT_EQ(watcher_->registered_items(),
                  std::vector<std::string>{item_ + test_dbus::kItemObjectPath});
    }
    // Checked after both rounds: the first program must have survived the close request and both
    // second starts.
    EXPECT_TRUE(session_->program().running()) << session_->program().standard_error();
}

}  // namespace
}  // namespace e2e
