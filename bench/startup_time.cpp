// Measures the time from starting the program to its window being mapped,
// on a private Xvfb display with openbox and a private session bus. Prints
// every run and the median. Usage: startup_time [runs]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "process/child_process.h"
#include "tests/support/dbus/private_session_bus.h"
#include "x11/virtual_display.h"
#include "x11/x_desktop.h"

namespace {

using Clock = std::chrono::steady_clock;

// Starts the program once and returns the milliseconds until one of its windows is viewable, or
// nullopt when the start fails or the wait ends without such a window.
std::optional<double> one_run(const e2e::VirtualDisplay& display, const std::string& bus,
                              e2e::XDesktop& x, const std::filesystem::path& home) {
    const e2e::Environment environment{
        {"PATH", "/usr/bin:/bin"},
        {"HOME", home.string()},
        {"XDG_DATA_HOME", (home / "data").string()},
        {"XDG_CACHE_HOME", (home / "cache").string()},
        {"XDG_RUNTIME_DIR", home.string()},
        {"DISPLAY", display.name()},
        {"DBUS_SESSION_BUS_ADDRESS", bus},
        {"NO_AT_BRIDGE", "1"},
    };
    // Read before the process is created, so the cost of creating it is part of the figure.
    const auto started = Clock::now();
    auto program = e2e::ChildProcess::start({VELINOR_EXECUTABLE}, environment);
    if (!program) return std::nullopt;
    std::optional<double> elapsed;
    // The wait also ends when the program has exited, with elapsed still empty, so a crash during
    // startup is reported as a failed run. The time is taken at the poll that first sees the
    // window, so it includes any delay since the last poll.
    e2e::wait_until([&] {
        for (auto window : x.windows_of(program->pid(), "Velinor")) {
            // A window can exist on the server before it is mapped, so finding it by process and
            // name is not enough.
            if (x.is_viewable(window)) {
                elapsed = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
                return true;
            }
        }
        return !program->running();
    });
    return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 9;
    auto display = e2e::VirtualDisplay::start({});
    auto bus = velinor::test_dbus::PrivateSessionBus::start();
    if (!display || !bus) {
        std::fputs("startup_time: cannot set up the display or the bus\n", stderr);
        return 1;
    }
    auto x = e2e::XDesktop::open((*display)->name());
    if (!x) return 1;
    // The runs share this home directory, so from the second run on the program finds whatever
    // data and cache the earlier ones left.
    const auto home = std::filesystem::temp_directory_path() / "velinor-startup-time";
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        auto elapsed = one_run(**display, (*bus)->address(), **x, home);
        if (!elapsed) {
            std::fprintf(stderr, "startup_time: run %d did not map a window\n", run + 1);
            return 1;
        }
        std::printf("run %d: %.1f ms\n", run + 1, *elapsed);
        times.push_back(*elapsed);
    }
    std::filesystem::remove_all(home);
    // With the default 9 runs the middle is index 4, the fifth smallest time, so a single slow
    // first run hardly moves the result.
    std::sort(times.begin(), times.end());
    std::printf("median of %d runs: %.1f ms to the window being mapped\n", runs,
                times[times.size() / 2]);
    return 0;
}
