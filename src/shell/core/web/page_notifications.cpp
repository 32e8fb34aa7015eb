#include "shell/core/web/page_notifications.h"

#include <utility>

#include "shell/core/parse/url.h"

namespace shell {

PageNotifications::PageNotifications(std::string product_name, NavigationFilter filter,
                                     NotificationSteps& steps)
    : product_name_(std::move(product_name)), filter_(std::move(filter)), steps_(steps) {}

void PageNotifications::shown_by_page(const PageNotification& notification,
                                      std::string_view page_address) {
    const auto page = parse_url(page_address);
    if (!page || (filter_ && !filter_(*page))) return steps_.tell_page_closed(notification.id);
    std::optional<std::uint64_t> replacing;
    if (!notification.tag.empty()) {
        for (const auto& [id, tag] : shown_) {
            if (tag == notification.tag) replacing = id;
        }
    }
    if (replacing) shown_.erase(*replacing);
    shown_[notification.id] = notification.tag;
    steps_.show(notification.id, {product_name_, notification.title, notification.body}, replacing);
}

void PageNotifications::closed_by_page(std::uint64_t id) {
    if (shown_.erase(id) != 0) steps_.close_on_desktop(id);
}

void PageNotifications::clicked_on_desktop(std::uint64_t id) {
    if (!shown_.contains(id)) return;
    steps_.bring_window_forward();
    steps_.tell_page_clicked(id);
}

void PageNotifications::closed_on_desktop(std::uint64_t id) {
    if (shown_.erase(id) != 0) steps_.tell_page_closed(id);
}

void PageNotifications::refused_by_desktop(std::uint64_t id) { closed_on_desktop(id); }

void PageNotifications::page_left() {
    for (const auto& [id, tag] : std::exchange(shown_, {})) {
        steps_.close_on_desktop(id);
        steps_.tell_page_closed(id);
    }
}

}  // namespace shell
