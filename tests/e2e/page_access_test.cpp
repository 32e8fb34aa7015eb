// Real pages in a real web view: the local origin's answers, and what the
// script bridge gives pages of the local origin and of a remote server.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "http/static_http_server.h"
#include "process/child_process.h"
#include "shell/core/acl/bridge_call.h"
#include "x11/virtual_display.h"

namespace e2e {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

constexpr const char* kLocalOrigin = "velinor://localhost";

std::string read_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Runs the script in a web view of the real web context on a private display.
json probe(const std::string& url, const std::string& script) {
    auto display = VirtualDisplay::start({.window_manager = false});
    if (!display) {
        ADD_FAILURE() << display.error().text;
        return {};
    }
    const auto home =
        std::filesystem::temp_directory_path() / ("velinor-probe-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    const auto script_path = home / "script.js";
    std::ofstream(script_path) << script;
    Environment environment{
        {"PATH", "/usr/bin:/bin"},
        {"HOME", home.string()},
        {"XDG_DATA_HOME", (home / "data").string()},
        {"XDG_CACHE_HOME", (home / "cache").string()},
        {"XDG_RUNTIME_DIR", home.string()},
        {"DISPLAY", (*display)->name()},
        {"GDK_BACKEND", "x11"},
        {"NO_AT_BRIDGE", "1"},
        {"ASAN_OPTIONS", VELINOR_PROGRAM_ASAN_OPTIONS},
    };
    auto process = ChildProcess::start({VELINOR_WEB_PROBE, url, script_path.string()}, environment);
    json result;
    if (!process) {
        ADD_FAILURE() << process.error().text;
    } else {
        const auto status = process->wait_for_exit(120s);
        EXPECT_EQ(status, std::optional<int>(0)) << process->standard_error();
        result = json::parse(process->standard_output(), nullptr, false);
        EXPECT_FALSE(result.is_discarded()) << process->standard_output();
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return result;
}

TEST(LocalOrigin, ServesTheStartPageWithItsHeaders) {
    const json out = probe(std::string(kLocalOrigin) + "/documents/create", R"JS(
        const head = async (path) => {
            const response = await fetch(path);
            return {
                status: response.status,
                type: response.headers.get("content-type"),
                cors: response.headers.get("access-control-allow-origin"),
                csp: response.headers.get("content-security-policy"),
                body: await response.text(),
            };
        };
        return {
            title: document.title,
            text: document.body.innerText.trim(),
            lang: document.documentElement.lang,
            root: await head("velinor://localhost/"),
            svg: await head("velinor://localhost/images/logo.svg"),
            frozen_prototype: Object.isFrozen(Object.prototype),
            globals: Object.keys(window).filter((name) => name.startsWith("__")),
        };
    )JS");
    ASSERT_TRUE(out.contains("result")) << out.dump();
    const json& page = out["result"];
    EXPECT_EQ(page["title"], "Velinor");
    EXPECT_EQ(page["text"], "Velinor sa nepodarilo načítať.");
    EXPECT_EQ(page["lang"], "sk");
    EXPECT_EQ(page["root"]["status"], 200);
    EXPECT_EQ(page["root"]["type"], "text/html");
    EXPECT_EQ(page["root"]["cors"], kLocalOrigin);
    EXPECT_TRUE(page["root"]["csp"].is_null());
    EXPECT_EQ(page["root"]["body"], read_text(VELINOR_START_PAGE));
    EXPECT_EQ(page["svg"]["status"], 200);
    EXPECT_EQ(page["svg"]["type"], "image/svg+xml");
    EXPECT_EQ(page["svg"]["body"], read_text(VELINOR_START_PAGE));
    EXPECT_EQ(page["frozen_prototype"], false);
    EXPECT_EQ(page["globals"], json::array());
}

// Every call a page can make, each settled into {ok, value} or {ok, error}.
constexpr const char* kBridgeCalls = R"JS(
    const bridge = window.__VELINOR_INTERNALS__;
    const settle = (call) => call.then((value) => ({ ok: true, value }),
                                       (error) => ({ ok: false, error: String(error) }));
    return {
        show: await settle(bridge.invoke("window:show")),
        is_visible: await settle(bridge.invoke("window:is-visible")),
        set_title: await settle(bridge.invoke("window:set-title", { title: "taken over" })),
        listen: await settle(bridge.invoke("event:listen", { event: "drag-drop" })),
        program: await settle(bridge.invoke("save-draft", { text: "x" })),
        fetch_without_channel: await settle(bridge.invoke("ipc:fetch-channel-data")),
        fetch_bad_channel: await settle(bridge.invoke("ipc:fetch-channel-data", {}, { "Channel-Id": "-1" })),
        fetch_channel: await settle(bridge.invoke("ipc:fetch-channel-data", {}, { "Channel-Id": "7" })),
        // Only the bridge reaches the native side: the page has no channel of its own.
        direct_channel: typeof window.webkit,
    };
)JS";

void expect_refused(const json& outcome, const std::string& name) {
    EXPECT_EQ(outcome, (json{{"ok", false}, {"error", "Command " + name + " not allowed by ACL"}}));
}

void expect_common_outcomes(const json& out) {
    ASSERT_TRUE(out.contains("result")) << out.dump();
    const json& calls = out["result"];
    expect_refused(calls["show"], "window:show");
    expect_refused(calls["is_visible"], "window:is-visible");
    expect_refused(calls["set_title"], "window:set-title");
    expect_refused(calls["listen"], "event:listen");
    const json missing = {{"ok", false}, {"error", "missing channel id header"}};
    EXPECT_EQ(calls["fetch_without_channel"], missing);
    EXPECT_EQ(calls["fetch_bad_channel"], missing);
    EXPECT_EQ(calls["fetch_channel"], (json{{"ok", false}, {"error", "data not found"}}));
    EXPECT_EQ(calls["direct_channel"], "undefined");
    // Nothing ran on the native side: the window is as it was.
    EXPECT_EQ(out["window_visible"], true);
    EXPECT_EQ(out["title"], "Velinor probe");
}

TEST(ScriptBridge, LocalPageGetsRefusalsAndNotFound) {
    const json out = probe(std::string(kLocalOrigin) + "/", kBridgeCalls);
    expect_common_outcomes(out);
    EXPECT_EQ(out["result"]["program"],
              (json{{"ok", false}, {"error", "Command save-draft not found"}}));
}

TEST(ScriptBridge, RemotePageGetsRefusalsForEverything) {
    auto server = StaticHttpServer::start("<!doctype html><title>Remote</title><p>remote page</p>");
    ASSERT_TRUE(server) << server.error().text;
    const json out = probe((*server)->origin() + "/documents/create", kBridgeCalls);
    expect_common_outcomes(out);
    expect_refused(out["result"]["program"], "save-draft");
}

// The page hooks every route by which the key could reach it, makes a call,
// then looks for a run of 32 hex digits in everything its hooks saw.
constexpr const char* kKeyRoutes = R"JS(
    const bridge = window.__VELINOR_INTERNALS__;
    const own = {
        stringify: JSON.stringify, parse: JSON.parse, String: window.String,
        Promise: window.Promise, then: Promise.prototype.then, toString: Function.prototype.toString,
    };
    const seen = [String(bridge.invoke), own.toString.call(bridge.invoke), String(bridge)];
    let to_json_calls = 0;
    Object.defineProperty(Object.prototype, "toJSON", {
        configurable: true,
        get() { to_json_calls += 1; seen.push(this); return undefined; },
    });
    const record = (original, self) => function (...args) {
        seen.push(...args);
        if (this !== window && this !== JSON) seen.push(this);
        return new.target ? new original(...args) : original.apply(self ?? this, args);
    };
    own.Promise.prototype.then = record(own.then);
    window.Promise = record(own.Promise);
    JSON.stringify = record(own.stringify, JSON);
    JSON.parse = record(own.parse, JSON);
    window.String = record(own.String);
    const call = bridge.invoke("window:set-title", { title: "x" }, { "Channel-Id": "1" });
    const outcome = await own.then.call(call, (value) => ({ ok: true, value }),
                                        (error) => ({ ok: false, error: own.String(error) }));

    delete Object.prototype.toJSON;
    own.Promise.prototype.then = own.then;
    Object.assign(window, { Promise: own.Promise, String: own.String });
    Object.assign(JSON, { stringify: own.stringify, parse: own.parse });
    const text = (value) => {
        if (typeof value === "function") return own.toString.call(value);
        try { return JSON.stringify(value) ?? String(value); } catch { return String(value); }
    };
    return {
        outcome,
        to_json_calls,
        leaked: seen.map(text).filter((seen_text) => /[0-9a-f]{32}/i.test(seen_text)),
    };
)JS";

TEST(ScriptBridge, PageCannotReadTheKey) {
    const json out = probe(std::string(kLocalOrigin) + "/", kKeyRoutes);
    ASSERT_TRUE(out.contains("result")) << out.dump();
    const json& result = out["result"];
    EXPECT_EQ(result["leaked"], json::array());
    // The hooks were in place when the call was built, and the call still went through.
    EXPECT_GT(result["to_json_calls"], 0);
    expect_refused(result["outcome"], "window:set-title");
}

TEST(ScriptBridge, SubFramesHaveNoBridge) {
    const json out = probe(std::string(kLocalOrigin) + "/", R"JS(
        const frame = async (setup) => {
            const element = document.createElement("iframe");
            setup(element);
            const loaded = new Promise((done) => { element.onload = done; });
            document.body.appendChild(element);
            await loaded;
            const inner = element.contentWindow;
            return { location: inner.location.href, bridge: typeof inner.__VELINOR_INTERNALS__,
                     channel: typeof inner.webkit };
        };
        return {
            top: typeof window.__VELINOR_INTERNALS__,
            srcdoc: await frame((element) => { element.srcdoc = "<p>inner</p>"; }),
            local: await frame((element) => { element.src = "velinor://localhost/index.html"; }),
        };
    )JS");
    ASSERT_TRUE(out.contains("result")) << out.dump();
    const json& result = out["result"];
    EXPECT_EQ(result["top"], "object");
    for (const char* frame : {"srcdoc", "local"}) {
        EXPECT_EQ(result[frame]["bridge"], "undefined") << frame;
        EXPECT_EQ(result[frame]["channel"], "undefined") << frame;
    }
    EXPECT_EQ(result["srcdoc"]["location"], "about:srcdoc");
    EXPECT_EQ(result["local"]["location"], "velinor://localhost/index.html");
}

// Calls too long to take in are dropped and never settle; the ones after
// them are answered. Replies come in the order of the calls, so a dropped
// call that had been answered would have settled before the last one.
TEST(ScriptBridge, OversizedCallsAreDroppedAndLaterCallsAnswered) {
    const std::string limit = std::to_string(shell::kMaxCallMessageBytes);
    const json out = probe(std::string(kLocalOrigin) + "/", "const limit = " + limit + ";" + R"JS(
        const bridge = window.__VELINOR_INTERNALS__;
        const settle = (call) => call.then((value) => ({ ok: true, value }),
                                           (error) => ({ ok: false, error: String(error) }));
        const state = (call) => Promise.race([call.then(() => "settled", () => "settled"),
                                              Promise.resolve("pending")]);
        const over = bridge.invoke("window:set-title", { title: "x".repeat(limit) });
        const huge = bridge.invoke("window:set-title", { title: "x".repeat(200 * 1024 * 1024) });
        const under = await settle(bridge.invoke("window:set-title", { title: "x".repeat(limit - 256) }));
        const after = await settle(bridge.invoke("window:show"));
        return { over: await state(over), huge: await state(huge), under, after };
    )JS");
    ASSERT_TRUE(out.contains("result")) << out.dump();
    const json& result = out["result"];
    EXPECT_EQ(result["over"], "pending");
    EXPECT_EQ(result["huge"], "pending");
    expect_refused(result["under"], "window:set-title");
    expect_refused(result["after"], "window:show");
    EXPECT_EQ(out["title"], "Velinor probe");
}

}  // namespace
}  // namespace e2e
