/*
 * Runs the default main context until a condition holds or time runs out. spin_until blocks in
 * each iteration, so its timer bounds the wait; poll_until never blocks in the context, but drains
 * it, tests and sleeps.
 */
#include "tests/support/dbus/main_loop.h"

#include <glib.h>

#include <thread>

namespace velinor::test_dbus {

namespace {

constexpr std::chrono::milliseconds kPollStep{5};

void set_flag(gpointer flag) { *static_cast<bool*>(flag) = true; }

}  // namespace

bool spin_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    bool timed_out = false;
    const guint timer =
        g_timeout_add_once(static_cast<guint>(timeout.count()), &set_flag, &timed_out);
    while (!done() && !timed_out) g_main_context_iteration(nullptr, TRUE);
    // A timer that fired has already removed its source. One still pending must go, because it
    // points at a local of this call.
    if (!timed_out) g_source_remove(timer);
    return done();
}

bool poll_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollStep);
    }
}

void spin_for(std::chrono::milliseconds duration) {
    spin_until([] { return false; }, duration);
}

}  // namespace velinor::test_dbus
