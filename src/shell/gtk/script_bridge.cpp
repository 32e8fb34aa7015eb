#include "shell/gtk/script_bridge.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "shell/core/web/bridge_script.h"
#include "shell/gtk/glib_ptr.h"

namespace shell::gtk {

namespace {

constexpr std::size_t kKeyBytes = 16;

// Name of the WebKit script message handler the calls travel through.
constexpr std::string_view kBridgeHandlerName = "velinorBridge";

// The engine answers a posted message with a promise of the handler's reply.
std::string transport() {
    return "    var handlers = window.webkit && window.webkit.messageHandlers;\n"
           "    var channel = handlers && handlers[\"" +
           std::string(kBridgeHandlerName) +
           "\"];\n"
           "    return channel ? channel.postMessage.bind(channel) : null;";
}

Result<InvocationKey> random_key() {
    std::array<std::uint8_t, kKeyBytes> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return fail(std::string("cannot draw the invocation key: ") + std::strerror(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
    return InvocationKey::from_bytes(bytes);
}

}  // namespace

struct ScriptBridge::Binding {
    ScriptBridge* bridge;
    std::string window_label;
    WebKitWebView* web_view;  // owns the manager that owns this binding
};

Result<std::unique_ptr<ScriptBridge>> ScriptBridge::create(PermissionAuthority authority,
                                                           LocalPageRules local_pages) {
    VELINOR_TRY_ASSIGN(auto key, random_key());
    return std::unique_ptr<ScriptBridge>(
        new ScriptBridge(std::move(key), std::move(authority), std::move(local_pages)));
}

ScriptBridge::ScriptBridge(InvocationKey key, PermissionAuthority authority,
                           LocalPageRules local_pages)
    : script_(bridge_script(key, transport())),
      gate_(std::move(authority), std::move(key), std::move(local_pages)) {}

ScriptBridge::~ScriptBridge() = default;

WebKitWebView* ScriptBridge::create_web_view(WebKitWebContext* context,
                                             const std::string& window_label) {
    GObjectPtr<WebKitUserContentManager> manager(webkit_user_content_manager_new());
    WebKitUserScript* script =
        webkit_user_script_new(script_.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager.get(), script);
    webkit_user_script_unref(script);  // a boxed type, not a GObject

    const std::string handler(kBridgeHandlerName);
    webkit_user_content_manager_register_script_message_handler_with_reply(
        manager.get(), handler.c_str(), nullptr);
    auto* web_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                                  "user-content-manager", manager.get(), nullptr));
    // The manager lives exactly as long as its web view, and the binding with it.
    const std::string signal = "script-message-with-reply-received::" + handler;
    g_signal_connect_data(manager.get(), signal.c_str(), G_CALLBACK(&ScriptBridge::on_message),
                          new Binding{this, window_label, web_view}, &ScriptBridge::free_binding,
                          GConnectFlags(0));
    return web_view;
}

gboolean ScriptBridge::on_message(WebKitUserContentManager*, JSCValue* value,
                                  WebKitScriptMessageReply* reply, gpointer data) {
    auto* binding = static_cast<Binding*>(data);
    // Anything but a string is not a call: dropped, like a malformed one.
    if (!jsc_value_is_string(value)) return TRUE;
    GCharPtr message(jsc_value_to_string(value));
    // The page's address as the engine knows it, never as the page says.
    const char* uri = webkit_web_view_get_uri(binding->web_view);
    const CallSource source{binding->window_label, binding->window_label,
                            uri != nullptr ? uri : ""};
    const auto answer = binding->bridge->gate_.answer(message.get(), source);
    if (answer) {
        GObjectPtr<JSCValue> text(
            jsc_value_new_string(jsc_value_get_context(value), answer->c_str()));
        webkit_script_message_reply_return_value(reply, text.get());
    }
    return TRUE;
}

void ScriptBridge::free_binding(gpointer binding, GClosure*) {
    delete static_cast<Binding*>(binding);
}

}  // namespace shell::gtk
