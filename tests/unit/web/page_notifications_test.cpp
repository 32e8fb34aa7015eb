#include "shell/core/web/page_notifications.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/core/parse/url.h"

namespace shell {
namespace {

// Writes down each step asked of the backend, in order.
class NotedSteps final : public NotificationSteps {
public:
    void show(std::uint64_t id, const DesktopNotification& notification,
              std::optional<std::uint64_t> replacing) override {
        steps.push_back("show " + std::to_string(id) +
                        (replacing ? " over " + std::to_string(*replacing) : ""));
        last = notification;
    }
    void close_on_desktop(std::uint64_t id) override {
        steps.push_back("close " + std::to_string(id));
    }
    void bring_window_forward() override { steps.push_back("window"); }
    void tell_page_clicked(std::uint64_t id) override {
        steps.push_back("clicked " + std::to_string(id));
    }
    void tell_page_closed(std::uint64_t id) override {
        steps.push_back("closed " + std::to_string(id));
    }

    std::vector<std::string> take() { return std::exchange(steps, {}); }

    std::vector<std::string> steps;
    DesktopNotification last;
};

using Steps = std::vector<std::string>;

constexpr const char* kServicePage = "https://www.example.test/documents/create";

NavigationFilter service_only() {
    return [](const Url& url) {
        return url.scheme == "https" && url.host && url.host->text == "www.example.test";
    };
}

TEST(PageNotifications, TheServicesPagesShowTheirsUnderTheProductsNameAndNoOtherPage) {
    NotedSteps backend;
    PageNotifications notifications("Velinor", service_only(), backend);
    notifications.shown_by_page({1, "Dokument je pripravený", "zmluva.pdf", ""}, kServicePage);
    EXPECT_EQ(backend.take(), Steps{"show 1"});
    EXPECT_EQ(backend.last,
              (DesktopNotification{"Velinor", "Dokument je pripravený", "zmluva.pdf"}));

    for (const char* page : {"about:blank", "https://other.example/", "%"}) {
        SCOPED_TRACE(page);
        notifications.shown_by_page({2, "cudzia", "", ""}, page);
        EXPECT_EQ(backend.take(), Steps{"closed 2"});
    }
}

TEST(PageNotifications, ATagReplacesTheOneThatShowsAndClicksAndClosesReachBothSides) {
    NotedSteps backend;
    PageNotifications notifications("Velinor", service_only(), backend);
    notifications.shown_by_page({1, "a", "", "stav"}, kServicePage);
    notifications.shown_by_page({2, "b", "", ""}, kServicePage);
    notifications.shown_by_page({3, "c", "", "stav"}, kServicePage);
    EXPECT_EQ(backend.take(), (Steps{"show 1", "show 2", "show 3 over 1"}));
    // The one replaced is gone on both sides already.
    notifications.clicked_on_desktop(1);
    notifications.closed_by_page(1);
    EXPECT_EQ(backend.take(), Steps{});

    notifications.clicked_on_desktop(3);
    EXPECT_EQ(backend.take(), (Steps{"window", "clicked 3"}));
    notifications.closed_on_desktop(3);
    notifications.closed_on_desktop(3);
    EXPECT_EQ(backend.take(), Steps{"closed 3"});
    notifications.closed_by_page(2);
    EXPECT_EQ(backend.take(), Steps{"close 2"});

    notifications.shown_by_page({4, "d", "", ""}, kServicePage);
    notifications.shown_by_page({5, "e", "", ""}, kServicePage);
    notifications.refused_by_desktop(5);
    backend.take();
    notifications.page_left();
    EXPECT_EQ(backend.take(), (Steps{"close 4", "closed 4"}));
    notifications.page_left();
    EXPECT_EQ(backend.take(), Steps{});
}

}  // namespace
}  // namespace shell
