// When a window loads a page that failed again: at once when the network
// comes back or the window is shown again, and after a growing pause while
// the window stays shown. Nothing waits while the page is fine or the window
// is hidden. The backend reports what happens and does what each step says.
#pragma once

#include <chrono>
#include <optional>

namespace shell {

struct RetryStep {
    bool reload_now = false;
    // Arms the one timer; absent means no timer runs.
    std::optional<std::chrono::seconds> wait;

    bool operator==(const RetryStep&) const = default;
};

class LoadRetry {
public:
    static constexpr std::chrono::seconds kFirstPause{2};
    static constexpr std::chrono::seconds kLongestPause{60};

    explicit LoadRetry(bool shown) : shown_(shown) {}

    RetryStep failed();
    RetryStep loaded();
    RetryStep shown();
    RetryStep hidden();
    RetryStep network_available();
    RetryStep timer_fired();
    // The user asked for the page again.
    RetryStep reload_asked();

    bool failing() const { return failing_; }

private:
    RetryStep reload();
    RetryStep pause() const;

    bool shown_;
    bool failing_ = false;
    bool reloading_ = false;
    unsigned failures_ = 0;  // in a row
};

}  // namespace shell
