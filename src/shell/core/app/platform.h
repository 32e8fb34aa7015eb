// The seam between the application core and a backend. The core implements
// the program's API once (registry of windows, menus, tray icons, event
// dispatch, exit); a backend supplies only what is native: a window hosting a
// web view, a notification-area icon, and the event loop. Everything here runs
// on the main thread.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/api/menu.h"
#include "shell/core/api/tray_icon.h"
#include "shell/core/api/window.h"
#include "shell/core/base/result.h"
#include "shell/core/context/context.h"

namespace shell {

// What a native window reports. A close request comes back with its verdict:
// the native window closes only if no handler prevented it.
class NativeWindowSink {
public:
    virtual void window_event(WindowEvent& event) = 0;
    // The user asked the window to end the program, as the tray's quit would.
    virtual void quit_requested() = 0;
    // The native window is gone; its last act, it is not touched afterwards.
    virtual void window_destroyed() = 0;

protected:
    ~NativeWindowSink() = default;
};

class NativeWindow {
public:
    virtual ~NativeWindow() = default;
    virtual Status show() = 0;
    virtual Status unminimize() = 0;
    virtual Status set_focus() = 0;
    virtual Status hide() = 0;
    virtual Status minimize() = 0;
};

// Click, double-click and pointer events of a native tray icon, already
// carrying the icon's id, and whether a notification area shows the icon.
class TrayIconEventSink {
public:
    virtual void tray_icon_event(const TrayIconEvent& event) = 0;
    // Reported on every change; an icon counts as not shown until it says so.
    virtual void tray_icon_shown(bool shown) = 0;

protected:
    ~TrayIconEventSink() = default;
};

// Menu choices go straight to the core, which hands them to the program.
class MenuEventSink {
public:
    virtual void menu_item_chosen(std::string_view item_id) = 0;

protected:
    ~MenuEventSink() = default;
};

struct NativeTrayIconSettings {
    std::string id;              // the id its events carry
    std::string application_id;  // how the notification area knows the program
    std::optional<Image> icon;   // one that cannot be converted leaves the icon without an image
    std::optional<std::string> tooltip;
    std::vector<MenuItemSettings> menu_items;
    bool menu_on_left_click = true;
};

// Dropping it takes the icon out of the notification area.
class NativeTrayIcon {
public:
    virtual ~NativeTrayIcon() = default;
};

// What the desktop session asks of the application as a whole.
class SessionEventSink {
public:
    // A later start of the program handed over to this one.
    virtual void second_start() = 0;
    // The session or the user asked the program to end (a termination signal).
    virtual void end_requested() = 0;
    // The session ends and may end the process as soon as this returns: the
    // exit clean-up is done by then.
    virtual void session_ending() = 0;

protected:
    ~SessionEventSink() = default;
};

// How a start of the program stands in the user's session.
struct InstanceClaim {
    enum class Outcome {
        // The one running instance: later starts reach it as second starts.
        First,
        // Another instance runs and has been asked to show itself; this start ends.
        HandedOver,
        // No session to share (no session bus): every start runs on its own, and
        // no notification area can show a tray icon.
        WithoutSession,
        // Something that is not this program holds the seat: this start runs
        // as a copy of its own, which later starts do not reach.
        Independent,
        // The instance that holds the seat does not answer: the user is told,
        // and this start ends.
        Unanswered,
    };
    Outcome outcome = Outcome::First;
    std::string reason;  // why WithoutSession or Independent
};

// The application's one place in the user's session, as the platform marks
// it. The core decides how the two calls are combined (instance_claim.h).
class InstanceSeat {
public:
    enum class Attempt {
        Claimed,        // this start holds the seat from now on
        HeldByAnother,  // another instance holds it
    };
    virtual Result<Attempt> try_claim() = 0;

    enum class HandOver {
        Done,           // the instance that holds the seat answered and shows itself
        SeatFreed,      // it ended meanwhile: nothing holds the seat any more
        NoAnswer,       // none within the patience
        NotTheProgram,  // what holds the seat answered as this program never does
    };
    // Asks the instance that holds the seat to show itself, waiting at most
    // `patience`; an error only when the question could not be put.
    virtual Result<HandOver> hand_over(std::chrono::milliseconds patience) = 0;

protected:
    ~InstanceSeat() = default;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Called once, before anything else: the sink hears of end requests from
    // now on, and of second starts once the instance is claimed.
    virtual void report_session_events(SessionEventSink& sink) = 0;
    // The seat of the application's one instance in the user's session; an
    // error, saying why, when there is no session to share.
    virtual Result<InstanceSeat*> instance_seat() = 0;
    // Starts the web engine with its profile and cache; once claimed as the
    // first instance or without a session, before the first window.
    virtual Status start_web_engine(WebStartup web) = 0;

    virtual Result<std::unique_ptr<NativeWindow>> create_window(
        const WindowSettings& settings, const std::optional<ImageView>& icon,
        NativeWindowSink& sink) = 0;
    virtual Result<std::unique_ptr<NativeTrayIcon>> create_tray_icon(
        const NativeTrayIconSettings& settings, TrayIconEventSink& icon_sink,
        MenuEventSink& menu_sink) = 0;

    // Runs the event loop until a queued quit is reached.
    virtual void run_loop() = 0;
    // Queues the end of the loop behind the current dispatch; fails when the
    // loop takes no more requests.
    virtual Status quit_loop() = 0;
    // Pushes out what is queued for the display, so the exit clean-up is seen.
    virtual void flush() = 0;

    // A message box the user closes, for what stops the program before it
    // has a window: the user who started it from the desktop sees no
    // standard error. Returns once it is closed.
    virtual void alert(const std::string& title, const std::string& text,
                       const std::string& detail) = 0;
};

// What the platform consumes when it starts: the application identifier,
// which names the instance in the session and the web engine's folders, and
// the product's name.
struct PlatformStartup {
    std::string identifier;
    std::string product_name;  // as the user reads it, e.g. on a notification
};

// Defined by the backend CMake links in. Opens the display; fails when it
// cannot.
Result<std::unique_ptr<Platform>> create_platform(PlatformStartup startup);

}  // namespace shell
