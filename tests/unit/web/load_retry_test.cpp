#include "shell/core/web/load_retry.h"

#include <gtest/gtest.h>

#include "shell/core/web/error_page.h"

namespace shell {
namespace {

using namespace std::chrono_literals;

RetryStep wait(std::chrono::seconds pause) { return {.wait = pause}; }
const RetryStep kReload{.reload_now = true};
const RetryStep kNoRetry{};

TEST(LoadRetry, PausesLongerAfterEachFailureUpToAMinute) {
    LoadRetry retry(true);
    const std::chrono::seconds pauses[] = {2s, 4s, 8s, 16s, 32s, 60s, 60s};
    for (const auto pause : pauses) {
        EXPECT_EQ(retry.failed(), wait(pause));
        EXPECT_EQ(retry.timer_fired(), kReload);
    }
    EXPECT_EQ(retry.loaded(), kNoRetry);
    EXPECT_FALSE(retry.failing());
    EXPECT_EQ(retry.failed(), wait(2s));
}

TEST(LoadRetry, RunsNoTimerWhileTheWindowIsHiddenAndReloadsWhenItIsShown) {
    LoadRetry retry(true);
    EXPECT_EQ(retry.failed(), wait(2s));
    EXPECT_EQ(retry.hidden(), kNoRetry);
    EXPECT_EQ(retry.timer_fired(), kNoRetry);
    EXPECT_EQ(retry.shown(), kReload);
    EXPECT_EQ(retry.failed(), wait(4s));

    LoadRetry hidden_from_start(false);
    EXPECT_EQ(hidden_from_start.failed(), kNoRetry);
    EXPECT_EQ(hidden_from_start.shown(), kReload);
}

TEST(LoadRetry, ReloadsAtOnceWhenTheNetworkComesBackAndStartsThePausesAgain) {
    LoadRetry retry(true);
    EXPECT_EQ(retry.failed(), wait(2s));
    EXPECT_EQ(retry.timer_fired(), kReload);
    EXPECT_EQ(retry.failed(), wait(4s));
    EXPECT_EQ(retry.network_available(), kReload);
    // Already reloading: the network changing again starts nothing more.
    EXPECT_EQ(retry.network_available(), kNoRetry);
    EXPECT_EQ(retry.failed(), wait(2s));
}

TEST(LoadRetry, ReloadsWhenTheUserAsksOnlyWhileFailing) {
    LoadRetry retry(true);
    EXPECT_EQ(retry.reload_asked(), kNoRetry);
    EXPECT_EQ(retry.failed(), wait(2s));
    EXPECT_EQ(retry.reload_asked(), kReload);
    EXPECT_EQ(retry.timer_fired(), kNoRetry);
    EXPECT_EQ(retry.failed(), wait(4s));
}

TEST(LoadRetry, DoesNothingWhileThePageIsFine) {
    LoadRetry retry(true);
    EXPECT_EQ(retry.network_available(), kNoRetry);
    EXPECT_EQ(retry.hidden(), kNoRetry);
    EXPECT_EQ(retry.shown(), kNoRetry);
    EXPECT_EQ(retry.timer_fired(), kNoRetry);
}

TEST(ErrorPage, GivesTheReasonAndTheRetryButton) {
    const std::string page = error_page_html(LoadFailure::HostNotFound);
    EXPECT_NE(page.find(load_failure_reason(LoadFailure::HostNotFound)), std::string::npos);
    EXPECT_NE(page.find(">Skúsiť znova</button>"), std::string::npos);
    EXPECT_NE(page.find("<html lang=\"sk\">"), std::string::npos);
    EXPECT_NE(load_failure_reason(LoadFailure::Offline), load_failure_reason(LoadFailure::Other));
}

}  // namespace
}  // namespace shell
