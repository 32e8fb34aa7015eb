#include "shell/core/web/page_recovery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/core/parse/url.h"

namespace shell {
namespace {

using namespace std::chrono_literals;

// Writes down each step the recovery asks of the backend, in order.
class RecordedSteps final : public LoadSteps, public EngineSteps {
public:
    void load(const std::string& address) override { steps.push_back("load " + address); }
    void show_error_page(const std::string& address, const std::string& document) override {
        steps.push_back("error page " + address);
        error_document = document;
    }
    void reload() override { steps.push_back("reload"); }
    void arm_retry_timer(std::chrono::seconds wait) override {
        steps.push_back("retry in " + std::to_string(wait.count()));
    }
    void cancel_retry_timer() override { steps.push_back("no retry"); }

    void reload_page() override { steps.push_back("reload page"); }
    void recreate_view() override { steps.push_back("new view"); }
    void restart_page() override { steps.push_back("restart page"); }
    void show_unresponsive_notice() override { steps.push_back("ask to wait"); }
    void show_gave_up_notice() override { steps.push_back("gave up"); }
    void hide_notice() override { steps.push_back("no notice"); }
    void arm_engine_timer(std::chrono::seconds wait) override {
        steps.push_back("engine in " + std::to_string(wait.count()));
    }
    void cancel_engine_timer() override { steps.push_back("no engine timer"); }

    std::vector<std::string> take() { return std::exchange(steps, {}); }

    std::vector<std::string> steps;
    std::string error_document;
};

using Steps = std::vector<std::string>;

constexpr const char* kPage = "https://www.example.test/documents/create";
constexpr const char* kStartAddress = "https://www.example.test/start";

// A window kept on https://www.example.test, starting at kStartAddress.
WindowSettings window() {
    WindowSettings settings;
    settings.url = *parse_url(kStartAddress);
    settings.navigation_filter = [](const Url& url) {
        return url.scheme == "https" && url.host && url.host->text == "www.example.test";
    };
    return settings;
}

TEST(PageRecovery, TheErrorPageAtTheFailedAddressIsNoSignThePageIsFine) {
    RecordedSteps backend;
    PageRecovery recovery(true, window(), backend, backend);
    recovery.load_failed(kPage, LoadFailure::Offline);
    EXPECT_EQ(backend.take(), (Steps{std::string("error page ") + kPage, "retry in 2"}));
    EXPECT_EQ(backend.error_document, error_page_html(LoadFailure::Offline));

    // The error page's own commit leaves the retry running.
    recovery.committed(kPage);
    EXPECT_EQ(backend.take(), Steps{});
    recovery.retry_timer_fired();
    EXPECT_EQ(backend.take(), (Steps{"no retry", std::string("load ") + kPage}));

    // The page itself, once it shows, ends the retries.
    recovery.committed(kPage);
    EXPECT_EQ(backend.take(), Steps{"no retry"});
    recovery.retry_timer_fired();
    EXPECT_EQ(backend.take(), Steps{"no retry"});

    // Another page showing while the error page was on its way is the page going on.
    recovery.load_failed(kPage, LoadFailure::TimedOut);
    backend.take();
    recovery.committed("https://www.example.test/other");
    EXPECT_EQ(backend.take(), Steps{"no retry"});
}

TEST(PageRecovery, TheReloadKeyRetriesWhatFailedAndOtherwiseReloads) {
    RecordedSteps backend;
    PageRecovery recovery(true, window(), backend, backend);
    recovery.reload_asked();
    EXPECT_EQ(backend.take(), Steps{"reload"});

    recovery.load_failed(kPage, LoadFailure::Unreachable);
    backend.take();
    recovery.reload_asked();
    EXPECT_EQ(backend.take(), (Steps{"no retry", std::string("load ") + kPage}));

    // Once the engine gave up, the key is the notice's retry, before any failed load.
    const auto start = PageRecovery::Clock::now();
    for (int failure = 0; failure < 3; ++failure) {
        recovery.engine_failed(EngineFailure::BrowserExited, start + failure * 1s);
    }
    EXPECT_EQ(backend.take(), (Steps{"no engine timer", "no notice", "new view", "engine in 2",
                                     "no notice", "no engine timer", "gave up"}));
    recovery.reload_asked();
    EXPECT_EQ(backend.take(), (Steps{"no engine timer", "no notice", "new view"}));
    recovery.reload_asked();
    EXPECT_EQ(backend.take(), (Steps{"no retry", std::string("load ") + kPage}));
}

TEST(PageRecovery, ShowingAndHidingReachBothPlansOnceAndTheNoticeAnswersAreCarriedOut) {
    RecordedSteps backend;
    PageRecovery recovery(true, window(), backend, backend);
    recovery.engine_failed(EngineFailure::PageUnresponsive);
    recovery.load_failed(kPage, LoadFailure::Other);
    EXPECT_EQ(backend.take(),
              (Steps{"engine in 7", std::string("error page ") + kPage, "retry in 2"}));

    recovery.shown_changed(false);
    EXPECT_EQ(backend.take(), (Steps{"no engine timer", "no retry"}));
    recovery.shown_changed(false);
    EXPECT_EQ(backend.take(), Steps{});
    recovery.shown_changed(true);
    EXPECT_EQ(backend.take(), (Steps{"engine in 7", "no retry", std::string("load ") + kPage}));

    recovery.engine_timer_fired();
    EXPECT_EQ(backend.take(), Steps{"ask to wait"});
    recovery.answered(NoticeAnswer::Reload);
    EXPECT_EQ(backend.take(), (Steps{"no notice", "restart page"}));

    // A view that could not be made counts as the engine going once more.
    recovery.view_not_made();
    EXPECT_EQ(backend.take(), (Steps{"no engine timer", "no notice", "new view"}));
}

TEST(PageRecovery, APageTheFilterDoesNotAllowGoesBackToTheStartWhenTheUserAsks) {
    RecordedSteps backend;
    PageRecovery recovery(true, window(), backend, backend);
    const std::string load_start = std::string("load ") + kStartAddress;
    const struct {
        const char* name;
        void (*ask)(PageRecovery&);
    } asks[] = {
        {"the reload key", [](PageRecovery& r) { r.reload_asked(); }},
        {"the window asked for", [](PageRecovery& r) { r.show_asked(); }},
        {"the window shown again",
         [](PageRecovery& r) {
             r.shown_changed(false);
             r.shown_changed(true);
         }},
    };
    for (const auto& ask : asks) {
        SCOPED_TRACE(ask.name);
        for (const char* off : {"about:blank", "about:srcdoc", "https://other.example/", "%"}) {
            SCOPED_TRACE(off);
            recovery.committed(off);
            backend.take();
            ask.ask(recovery);
            const auto steps = backend.take();
            ASSERT_FALSE(steps.empty());
            EXPECT_EQ(steps.back(), load_start);
            // Asked again before the start address shows: loaded once.
            recovery.show_asked();
            EXPECT_EQ(backend.take(), Steps{});
        }
    }
    // On the service, the key reloads and asking for the window loads nothing.
    recovery.committed(kPage);
    backend.take();
    recovery.show_asked();
    recovery.reload_asked();
    EXPECT_EQ(backend.take(), Steps{"reload"});
}

}  // namespace
}  // namespace shell
