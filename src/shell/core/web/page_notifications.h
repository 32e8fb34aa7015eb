// What the page's notifications become on the desktop, the same on every
// platform. Only a page the window's filter allows may show one (the engine
// asks the page's permission, which the core's permission requests grant to
// the service alone); it carries the product's name, the page's title and
// body; a new one with the tag of one that shows takes its place, as the
// Notifications API says. A click brings the window forward as asking for it
// from the tray does, then tells the page. The page closing one, or leaving
// for another document, closes it on the desktop. The backend shows them,
// reports what the desktop did and carries out each step. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "shell/core/api/window.h"

namespace shell {

struct PageNotification {
    std::uint64_t id = 0;  // the engine's
    std::string title;
    std::string body;
    std::string tag;  // empty: none
};

// As the desktop shows it: plain text throughout.
struct DesktopNotification {
    std::string app_name;
    std::string title;
    std::string body;

    bool operator==(const DesktopNotification&) const = default;
};

class NotificationSteps {
public:
    // Put on the desktop, in place of `replacing` when given.
    virtual void show(std::uint64_t id, const DesktopNotification& notification,
                      std::optional<std::uint64_t> replacing) = 0;
    virtual void close_on_desktop(std::uint64_t id) = 0;
    // The window shown, un-minimised and focused, as the tray's "Otvoriť" does.
    virtual void bring_window_forward() = 0;
    virtual void tell_page_clicked(std::uint64_t id) = 0;
    virtual void tell_page_closed(std::uint64_t id) = 0;

protected:
    ~NotificationSteps() = default;
};

class PageNotifications {
public:
    PageNotifications(std::string product_name, NavigationFilter filter, NotificationSteps& steps);
    PageNotifications(const PageNotifications&) = delete;
    PageNotifications& operator=(const PageNotifications&) = delete;

    // The page at `page_address` shows one; one that may not show is closed at once.
    void shown_by_page(const PageNotification& notification, std::string_view page_address);
    void closed_by_page(std::uint64_t id);
    // Clicked, or closed by the user or the desktop.
    void clicked_on_desktop(std::uint64_t id);
    void closed_on_desktop(std::uint64_t id);
    // Could not be shown at all: for the page it closed.
    void refused_by_desktop(std::uint64_t id);
    // The window's page went on to another document.
    void page_left();

private:
    std::string product_name_;
    NavigationFilter filter_;
    NotificationSteps& steps_;
    std::map<std::uint64_t, std::string> shown_;  // the tag of each
};

}  // namespace shell
