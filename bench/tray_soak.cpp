// Soak of the program's tray: starts the real program on a private display, bus
// and notification-area watcher, then shows its window with Activate and hides it
// with the "Skryť" menu event, cycle after cycle, and prints the program's
// resident memory after a warm-up, every 500 cycles and at the end, with the
// rate. A measurement, not a test: it judges no figure.
// Usage: tray_soak [cycles]   (default 2000)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/e2e/program_session.h"
#include "tests/support/dbus/bus_client.h"
#include "tests/support/dbus/item_client.h"
#include "tests/support/dbus/main_loop.h"
#include "tests/support/dbus/status_notifier_watcher.h"

namespace {

namespace test_dbus = velinor::test_dbus;
using Clock = std::chrono::steady_clock;

// Cycles run before the baseline is read, so that memory taken once on first use does not count as
// growth.
constexpr int kWarmUpCycles = 100;
constexpr int kSampleEvery = 500;
// Longest wait for one window change. A cycle waits for two, so it can spend up to about 10 s on
// waiting.
constexpr auto kStateTimeout = std::chrono::seconds(5);

int fail(const std::string& why) {
    std::fprintf(stderr, "tray_soak: %s\n", why.c_str());
    return 1;
}

// Drives the program over the bus and checks the effect on the display. It refers to the session
// and borrows the host connection without owning either, so both must outlive it.
class Soak {
public:
    Soak(e2e::ProgramSession& session, GDBusConnection* host, std::string item,
         test_dbus::MenuAddress menu, std::int32_t hide_id, e2e::XWindow window)
        : session_(session),
          host_(host),
          item_(std::move(item)),
          menu_(std::move(menu)),
          hide_id_(hide_id),
          window_(window) {}

    // One Activate and one hide, each waited for on the display; false when the
    // program did not answer a call.
    bool cycle() {
        if (!test_dbus::click_item(host_, item_, "Activate", 10, 10)) return false;
        // A change that is not seen in time is only counted and the cycle goes on, while an
        // unanswered call makes cycle return false and ends the soak. Waiting here also keeps the
        // hide event from being sent before the window had its chance to appear.
        if (!wait_for_viewable(true)) ++missed_;
        if (!test_dbus::send_menu_event(host_, menu_, hide_id_)) return false;
        if (!wait_for_viewable(false)) ++missed_;
        return true;
    }

    int missed() const { return missed_; }

private:
    // Compares the window's state on the X server with the wanted one until they agree or
    // kStateTimeout runs out. The bus reply alone would not show that the window has changed.
    bool wait_for_viewable(bool viewable) {
        return test_dbus::poll_until([&] { return session_.x().is_viewable(window_) == viewable; },
                                     kStateTimeout);
    }

    e2e::ProgramSession& session_;
    GDBusConnection* host_;
    std::string item_;
    test_dbus::MenuAddress menu_;
    std::int32_t hide_id_;
    e2e::XWindow window_;
    int missed_ = 0;
};

// Prints resident memory, its signed difference from the baseline and the mean time of a cycle
// since the given moment. For example, 500 cycles in 20 s print as 40.0 ms a cycle.
void print_sample(const char* when, int cycle, long kib, long baseline_kib, Clock::time_point since,
                  int cycles_since) {
    const double seconds = std::chrono::duration<double>(Clock::now() - since).count();
    std::printf("%-9s cycle %5d: RSS %7ld KiB (%+6ld KiB from the start)", when, cycle, kib,
                kib - baseline_kib);
    // The "start" line passes 0 cycles, which leaves out the rate and so avoids a division by
    // zero.
    if (cycles_since > 0) {
        std::printf(", %.1f ms a cycle", seconds * 1000.0 / cycles_since);
    }
    std::printf("\n");
    // Standard output is fully buffered when it goes to a file or pipe, so without the flush a
    // long soak would show no progress there.
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // At least one cycle is run: 0, a negative number or text that atoi reads as 0 becomes 1.
    const int cycles = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;

    auto session = e2e::ProgramSession::start();
    if (!session) return fail("cannot set up the display, the bus or the program");
    const e2e::XWindow window = session->wait_for_main_window();
    if (window == 0) return fail("no window: " + session->program().standard_error());
    // The program is already running when the watcher appears, so the wait for a registered item
    // below relies on the program noticing a watcher that comes up late.
    auto watcher = test_dbus::StatusNotifierWatcher::start(session->bus_address());
    if (!watcher) return fail(watcher.error().text);
    auto host = test_dbus::connect_to_bus(session->bus_address());
    if (!host) return fail(host.error().text);

    const pid_t pid = session->program().pid();
    // StatusNotifierItem bus names carry the process id and an instance number, so the first item
    // of process 4321 is org.kde.StatusNotifierItem-4321-1.
    const std::string item = "org.kde.StatusNotifierItem-" + std::to_string(pid) + "-1";
    if (!test_dbus::spin_until([&] { return !(*watcher)->registered_items().empty(); })) {
        return fail("the item did not register");
    }
    const auto properties = test_dbus::read_item_properties(host->get(), item);
    if (!properties) return fail(properties.error().text);
    const test_dbus::MenuAddress menu{item, properties->menu};
    if (auto ready = test_dbus::wait_for_menu(host->get(), menu); !ready) {
        return fail(ready.error().text);
    }
    const auto layout = test_dbus::read_menu_layout(host->get(), menu);
    if (!layout) return fail(layout.error().text);
    // The hide item is found by its label because the id in the layout is only known at run time.
    // The text must match the one create_tray gives that item exactly.
    const auto hide = std::find_if(layout->children.begin(), layout->children.end(),
                                   [](const auto& entry) { return entry.label == "Skryť"; });
    if (hide == layout->children.end()) return fail("no hide item in the menu");

    Soak soak(*session, host->get(), item, menu, hide->id, window);
    for (int i = 0; i < kWarmUpCycles; ++i) {
        if (!soak.cycle()) return fail("the program stopped answering in the warm-up");
    }
    const long baseline = e2e::resident_kib(pid).value_or(-1);
    print_sample("start", 0, baseline, baseline, Clock::now(), 0);

    const auto started = Clock::now();
    // Moves forward at each periodic sample, so those lines give the rate of the last 500 cycles,
    // while the "end" line measures from started and gives the mean of the whole soak.
    auto last_sample = started;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        if (!soak.cycle()) {
            return fail("the program stopped answering at cycle " + std::to_string(cycle) + ": " +
                        session->program().standard_error());
        }
        // The last cycle is left to the "end" line: with 2000 cycles the samples come at 500, 1000
        // and 1500.
        if (cycle % kSampleEvery == 0 && cycle != cycles) {
            print_sample("", cycle, e2e::resident_kib(pid).value_or(-1), baseline, last_sample,
                         kSampleEvery);
            last_sample = Clock::now();
        }
    }
    print_sample("end", cycles, e2e::resident_kib(pid).value_or(-1), baseline, started, cycles);

    // Reading the properties once more shows whether the program still answers. The outcome is
    // printed and does not change the exit status.
    const bool answers = test_dbus::read_item_properties(host->get(), item).has_value();
    std::printf("program running: %s, answering: %s, cycles whose window change was not seen: %d\n",
                session->program().running() ? "yes" : "no", answers ? "yes" : "no", soak.missed());
    return 0;
}
