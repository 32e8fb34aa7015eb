// Cost of judging one script-bridge call with the application's real
// permission authority, and of building that authority (done once per
// process, as part of the application context).
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "shell/core/acl/bridge_call.h"
#include "shell/core/acl/gate.h"
#include "shell/core/acl/permission_authority.h"

namespace {

constexpr std::string_view kKey = "6b1f0c2e9a7d4435b8e0f1a2c3d4e5f6";
constexpr std::string_view kRemotePage = "https://www.velinor.sk/documents/create";
constexpr std::string_view kLocalPage = "velinor://localhost/index.html";

shell::Gate& gate() {
    static shell::Gate instance = [] {
        const shell::Url origin = shell::parse_url("velinor://localhost/").value();
        return shell::Gate(
            shell::build_permission_authority(), shell::InvocationKey::from_hex(kKey).value(),
            shell::LocalPageRules{
                .local_origin = origin, .app_address = origin, .custom_protocols = {}});
    }();
    return instance;
}

std::string message(std::string_view command) {
    return R"({"cmd":")" + std::string(command) + R"(","callback":17,"args":{"label":"widget"},)" +
           R"("headers":{"Channel-Id":"3"},"key":")" + std::string(kKey) + R"("})";
}

void build_authority(benchmark::State& state) {
    for (auto _ : state) {
        shell::PermissionAuthority authority = shell::build_permission_authority();
        benchmark::DoNotOptimize(authority);
    }
}
BENCHMARK(build_authority);

// The decision alone, on a call already read from the wire.
void judge(benchmark::State& state, std::string_view command, std::string_view page) {
    const shell::BridgeCall call = shell::parse_bridge_call(message(command)).value();
    const shell::CallSource source{
        .window_label = "widget", .webview_label = "widget", .page_url = page};
    for (auto _ : state) {
        shell::Outcome outcome = gate().judge(call, source);
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK_CAPTURE(judge, remote_group_command, "window:show", kRemotePage);
BENCHMARK_CAPTURE(judge, local_program_command, "save-draft", kLocalPage);
BENCHMARK_CAPTURE(judge, channel_fetch, "ipc:fetch-channel-data", kRemotePage);

// What the backend calls: wire text in, reply text out.
void answer(benchmark::State& state) {
    const std::string text = message("window:show");
    const shell::CallSource source{
        .window_label = "widget", .webview_label = "widget", .page_url = kRemotePage};
    for (auto _ : state) {
        auto reply = gate().answer(text, source);
        benchmark::DoNotOptimize(reply);
    }
}
BENCHMARK(answer);

}  // namespace
