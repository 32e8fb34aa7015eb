// Carries page calls from web views to the gate and its answers back. One
// per web context; every web view's top document gets the bridge script,
// and its messages are judged as coming from the window it fills. Main
// thread only.
#pragma once

#include <windows.h>
// After the base header it relies on.
#include <WebView2.h>

#include <functional>
#include <memory>
#include <string>

#include "shell/core/web/bridge.h"
#include "shell/win32/event_subscription.h"

namespace shell::win32 {

// One web view's end of the bridge, for as long as it lives.
class BridgeChannel {
public:
    BridgeChannel(const BridgeChannel&) = delete;
    BridgeChannel& operator=(const BridgeChannel&) = delete;

private:
    friend class ScriptBridge;

    BridgeChannel(Gate& gate, std::string window_label);

    HRESULT on_message(ICoreWebView2* view, ICoreWebView2WebMessageReceivedEventArgs* args);

    Gate& gate_;
    std::string window_label_;
    Lifeline<BridgeChannel> lifeline_{this};
};

class ScriptBridge {
public:
    // Draws the invocation key from the system's secure generator.
    static Result<std::unique_ptr<ScriptBridge>> create(PermissionAuthority authority,
                                                        LocalPageRules local_pages);
    ScriptBridge(const ScriptBridge&) = delete;
    ScriptBridge& operator=(const ScriptBridge&) = delete;

    // Puts the bridge script into `view`'s documents and answers its calls
    // as the window labelled `window_label`'s, while the channel lives. The
    // runtime takes the script in from the message loop: `ready` is told
    // then, while the channel lives, whether it is in every later document.
    Result<std::unique_ptr<BridgeChannel>> open(ICoreWebView2* view, std::string window_label,
                                                std::function<void(Status added)> ready);

private:
    explicit ScriptBridge(std::unique_ptr<Bridge> bridge);

    std::unique_ptr<Bridge> bridge_;
    std::wstring script_;  // the bridge's page script, as the runtime takes it
};

}  // namespace shell::win32
