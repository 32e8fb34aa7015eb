#include "shell/core/web/load_retry.h"

#include <algorithm>

namespace shell {

RetryStep LoadRetry::failed() {
    failing_ = true;
    reloading_ = false;
    ++failures_;
    return pause();
}

RetryStep LoadRetry::loaded() {
    failing_ = false;
    reloading_ = false;
    failures_ = 0;
    return {};
}

RetryStep LoadRetry::shown() {
    shown_ = true;
    if (failing_ && !reloading_) return reload();
    return {};
}

RetryStep LoadRetry::hidden() {
    shown_ = false;
    return {};
}

RetryStep LoadRetry::network_available() {
    if (!failing_ || reloading_) return pause();
    // A fresh network deserves the short pauses again.
    failures_ = 0;
    return reload();
}

RetryStep LoadRetry::timer_fired() {
    if (!failing_ || reloading_ || !shown_) return {};
    return reload();
}

RetryStep LoadRetry::reload_asked() {
    if (!failing_) return {};
    return reload();
}

RetryStep LoadRetry::reload() {
    reloading_ = true;
    return {.reload_now = true};
}

RetryStep LoadRetry::pause() const {
    if (!failing_ || reloading_ || !shown_) return {};
    const unsigned doublings = std::min(failures_ - 1, 10u);
    return {.wait = std::min(kFirstPause * (1 << doublings), kLongestPause)};
}

}  // namespace shell
