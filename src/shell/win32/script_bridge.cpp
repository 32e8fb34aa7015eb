#include "shell/win32/script_bridge.h"

#include <bcrypt.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "shell/core/acl/bridge_call.h"
#include "shell/win32/com_handler.h"
#include "shell/win32/wide_string.h"

namespace shell::win32 {

namespace {

// Calls go out as "<id> <message>" through the runtime's web-message channel
// of the top document; replies come back as "<id> <reply>", or "<id>" alone
// for a dropped call. Frames get no object: their messages would not reach
// the window's handler.
constexpr std::string_view kTransport =
    R"JS(    var webview = window.chrome && window.chrome.webview;
    if (!webview || window.top !== window) return null;
    var call = Function.prototype.call;
    var post = call.bind(webview.postMessage);
    var listen = call.bind(webview.addEventListener);
    var find = call.bind(String.prototype.indexOf);
    var slice = call.bind(String.prototype.slice);
    listen(webview, "message", function (event) {
      // Replies hold nothing the page may not see.
      var text = event.data;
      if (typeof text !== "string") return;
      var cut = find(text, " ");
      settle(cut < 0 ? text : slice(text, 0, cut), cut < 0 ? undefined : slice(text, cut + 1));
    });
    return function (id, message) {
      post(webview, id + " " + message);
    };)JS";

Status fill_random(std::span<std::uint8_t> bytes) {
    const NTSTATUS status = BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (status < 0) return fail("status " + std::to_string(static_cast<unsigned long>(status)));
    return ok();
}

}  // namespace

BridgeChannel::BridgeChannel(Gate& gate, std::string window_label)
    : gate_(gate), window_label_(std::move(window_label)) {}

// "<id> <message>" in, "<id> <reply>" out, "<id>" alone for a dropped call.
HRESULT BridgeChannel::on_message(ICoreWebView2* view,
                                  ICoreWebView2WebMessageReceivedEventArgs* args) {
    TaskMemString text;
    // Anything but a string is not a call.
    if (FAILED(args->TryGetWebMessageAsString(text.out()))) return S_OK;
    const std::string whole = text.utf8();
    const auto cut = whole.find(' ');
    if (cut == std::string::npos || cut == 0) return S_OK;
    const std::string_view message = std::string_view(whole).substr(cut + 1);
    std::string reply = whole.substr(0, cut);
    if (message.size() <= kMaxCallMessageBytes) {
        // The sender's address as the runtime knows it, never as the page says.
        TaskMemString source;
        args->get_Source(source.out());
        const std::string page = source.utf8();
        const CallSource call_source{window_label_, window_label_, page};
        if (const auto answer = gate_.answer(message, call_source)) reply += " " + *answer;
    }
    view->PostWebMessageAsString(to_wide(reply).c_str());
    return S_OK;
}

Result<std::unique_ptr<ScriptBridge>> ScriptBridge::create(PermissionAuthority authority,
                                                           LocalPageRules local_pages) {
    VELINOR_TRY_ASSIGN(auto bridge, Bridge::create(std::move(authority), std::move(local_pages),
                                                   kTransport, &fill_random));
    return std::unique_ptr<ScriptBridge>(new ScriptBridge(std::move(bridge)));
}

ScriptBridge::ScriptBridge(std::unique_ptr<Bridge> bridge)
    : bridge_(std::move(bridge)), script_(to_wide(bridge_->page_script())) {}

Result<std::unique_ptr<BridgeChannel>> ScriptBridge::open(ICoreWebView2* view,
                                                          std::string window_label,
                                                          std::function<void(Status added)> ready) {
    std::unique_ptr<BridgeChannel> channel(
        new BridgeChannel(bridge_->gate(), std::move(window_label)));
    VELINOR_TRY(subscribe(view, &ICoreWebView2::add_WebMessageReceived,
                          IID_ICoreWebView2WebMessageReceivedEventHandler, channel->lifeline_,
                          &BridgeChannel::on_message));
    auto done = make_handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
        IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
        [alive = channel->lifeline_.watch(), ready = std::move(ready)](HRESULT result,
                                                                       LPCWSTR) -> HRESULT {
            if (*alive == nullptr) return S_OK;
            if (FAILED(result)) {
                ready(fail(hresult_error("cannot add the bridge script", result)));
            } else {
                ready(ok());
            }
            return S_OK;
        });
    const HRESULT added = view->AddScriptToExecuteOnDocumentCreated(script_.c_str(), done.Get());
    if (FAILED(added)) return fail(hresult_error("cannot add the bridge script", added));
    return channel;
}

}  // namespace shell::win32
