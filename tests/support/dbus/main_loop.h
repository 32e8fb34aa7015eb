// Driving the default GLib main context from a test: everything on the test's
// buses (items, watchers, clients) is dispatched there, so a test waits by
// iterating it rather than by blocking.
#pragma once

#include <chrono>
#include <functional>

namespace velinor::test_dbus {

inline constexpr std::chrono::milliseconds kDefaultWait{5000};

// Iterates until done() holds or the timeout passes; gives done()'s last value.
bool spin_until(const std::function<bool()>& done,
                std::chrono::milliseconds timeout = kDefaultWait);

// For conditions that change outside this process, such as another process's
// windows: iterates without blocking and looks again every few milliseconds.
bool poll_until(const std::function<bool()>& done,
                std::chrono::milliseconds timeout = kDefaultWait);

// Iterates for the whole duration, for checks that something does not happen.
void spin_for(std::chrono::milliseconds duration);

}  // namespace velinor::test_dbus
