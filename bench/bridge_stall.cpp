// Measures how long one script-bridge message holds the main loop: web_probe
// runs a page script in the real web context on a private Xvfb display and
// reports the longest time its main loop went without running. Cases: an
// idle page (the floor), calls just under the message size limit (the most a
// page can make the native side take in), and a 200 MB call followed by a
// normal one. Prints every run and the medians. Usage: bridge_stall [runs]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "process/child_process.h"
#include "shell/core/acl/bridge_call.h"
#include "x11/virtual_display.h"

namespace {

using namespace std::chrono_literals;

// One measured page script. It is written as a function body, since it uses await and return at
// its top level, and main prints the probe's "result" beside the stall.
struct Case {
    const char* name;
    std::string script;
};

std::vector<Case> cases() {
    // The limit is written into the script as a JavaScript constant, so the page sizes its title
    // from the same kMaxCallMessageBytes that this program was built with.
    const std::string limit =
        "const limit = " + std::to_string(shell::kMaxCallMessageBytes) + ";\n";
    // Prelude shared by the cases. answered turns both a resolved and a rejected call into true,
    // so a refused call does not throw and end the script. pause leaves 200 ms between steps,
    // which keeps the stall of one call from running into the next.
    const std::string bridge = R"JS(
        const bridge = window.__VELINOR_INTERNALS__;
        const pause = () => new Promise((done) => setTimeout(done, 200));
        const answered = (call) => call.then(() => true, () => true);
    )JS";
    // The title stops 256 characters short of the limit to leave room for the rest of the message
    // around it. In the last case the large call is not awaited and the clock starts once invoke
    // has returned, so normal_call_ms covers only the wait for the small call's answer.
    return {
        {"idle page", bridge + "await pause(); await pause(); await pause(); return {};"},
        {"3 calls at the limit", limit + bridge + R"JS(
            const title = "x".repeat(limit - 256);
            for (let i = 0; i < 3; ++i) {
                await pause();
                await answered(bridge.invoke("window:set-title", { title }));
            }
            await pause();
            return {};
        )JS"},
        {"200 MB call, then a normal one", bridge + R"JS(
            await pause();
            bridge.invoke("window:set-title", { title: "x".repeat(200 * 1024 * 1024) });
            const sent = performance.now();
            await answered(bridge.invoke("window:show"));
            const normal_call_ms = performance.now() - sent;
            await pause();
            return { normal_call_ms };
        )JS"},
    };
}

// Runs one script in a fresh web_probe process and returns its JSON report, which is sure to hold
// longest_stall_ms. A probe that does not start, does not exit with 0 within 120 s or prints
// something else gives nullopt.
std::optional<nlohmann::json> one_run(const e2e::VirtualDisplay& display,
                                      const std::filesystem::path& home,
                                      const std::string& script) {
    const auto script_path = home / "script.js";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the probe starts and reads it.
    std::ofstream(script_path) << script;
    const e2e::Environment environment{
        {"PATH", "/usr/bin:/bin"},
        {"HOME", home.string()},
        {"XDG_DATA_HOME", (home / "data").string()},
        {"XDG_CACHE_HOME", (home / "cache").string()},
        {"XDG_RUNTIME_DIR", home.string()},
        {"DISPLAY", display.name()},
        {"GDK_BACKEND", "x11"},
        {"NO_AT_BRIDGE", "1"},
    };
    auto probe = e2e::ChildProcess::start(
        {VELINOR_WEB_PROBE, "velinor://localhost/", script_path.string(), "--stalls"}, environment);
    if (!probe || probe->wait_for_exit(120s) != std::optional<int>(0)) return std::nullopt;
    // With exceptions turned off, malformed output parses to a discarded value, which the
    // is_object test then rejects.
    auto out = nlohmann::json::parse(probe->standard_output(), nullptr, false);
    if (!out.is_object() || !out.contains("longest_stall_ms")) return std::nullopt;
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    auto display = e2e::VirtualDisplay::start({.window_manager = false});
    if (!display) {
        std::fprintf(stderr, "bridge_stall: %s\n", display.error().text.c_str());
        return 1;
    }
    const auto home = std::filesystem::temp_directory_path() / "velinor-bridge-stall";
    std::filesystem::create_directories(home);
    std::printf("message size limit: %zu bytes\n", shell::kMaxCallMessageBytes);
    for (const Case& measured : cases()) {
        std::vector<double> stalls;
        for (int run = 0; run < runs; ++run) {
            const auto out = one_run(**display, home, measured.script);
            if (!out) {
                std::fprintf(stderr, "bridge_stall: %s: run %d failed\n", measured.name, run + 1);
                return 1;
            }
            stalls.push_back((*out)["longest_stall_ms"].get<double>());
            std::printf("%s, run %d: longest main-loop stall %.1f ms %s\n", measured.name, run + 1,
                        stalls.back(), (*out)["result"].dump().c_str());
        }
        // Sorting puts the median at the middle index: with the default 5 runs that is element 2,
        // the third smallest, and with 4 runs it is the upper of the two middle values.
        std::sort(stalls.begin(), stalls.end());
        std::printf("%s: median of %d runs %.1f ms\n", measured.name, runs,
                    stalls[stalls.size() / 2]);
    }
    std::filesystem::remove_all(home);
    return 0;
}
