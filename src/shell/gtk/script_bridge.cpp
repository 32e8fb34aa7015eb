#include "shell/gtk/script_bridge.h"

#include <sys/random.h>

#include <cerrno>
#include <span>
#include <string>
#include <utility>

#include "shell/core/acl/bridge_call.h"
#include "shell/gtk/glib_ptr.h"
#include "shell/posix/system_error.h"

namespace shell::gtk {

namespace {

// Name of the WebKit script message handler the calls travel through, and of
// the script world in which alone it exists: the page's own world and its
// frames cannot post to it, so nothing but the bridge's channel reaches the
// native side, and a message too long to take in never leaves the page's
// process.
constexpr std::string_view kBridgeHandlerName = "velinorBridge";
constexpr std::string_view kBridgeWorldName = "velinor-bridge";

// The page's side of the channel: an element that both worlds hold and no page
// script can reach, as it is in the tree only while the two worlds' scripts
// run, before any page script. Either world's script may run first. Calls go
// to the private world as "<id> <message>"; replies come back as [id, reply].
constexpr std::string_view kTransport = R"JS(    var root = document.documentElement;
    if (!root) return null;
    var call = Function.prototype.call;
    var dispatch = call.bind(EventTarget.prototype.dispatchEvent);
    var detail = call.bind(Object.getOwnPropertyDescriptor(CustomEvent.prototype, "detail").get);
    var Message = CustomEvent;
    var create = Object.create;
    var channel = document.createElement("velinor-bridge-channel");
    channel.addEventListener("velinor-bridge-reply", function (event) {
      var reply = detail(event);
      settle(reply[0], reply[1]);
    });
    root.appendChild(channel);
    channel.dispatchEvent(new Event("velinor-bridge-open", { bubbles: true }));
    return function (id, message) {
      var init = create(null);
      init.detail = id + " " + message;
      dispatch(channel, new Message("velinor-bridge-call", init));
    };)JS";

// The private world's side: it takes the channel element out of the tree,
// drops messages longer than the limit (in UTF-16 units, never more than the
// UTF-8 bytes) and posts the others to the handler. Every call is answered on
// the channel, a dropped one with nothing.
std::string private_world_script() {
    return R"JS((function () {
  "use strict";
  var handler = window.webkit.messageHandlers[")JS" +
           std::string(kBridgeHandlerName) + R"JS("];
  function adopt(channel) {
    channel.remove();
    function answer(id, reply) {
      channel.dispatchEvent(new CustomEvent("velinor-bridge-reply", { detail: [id, reply] }));
    }
    channel.addEventListener("velinor-bridge-call", function (event) {
      var text = event.detail;
      var cut = text.indexOf(" ");
      var id = text.slice(0, cut);
      var message = text.slice(cut + 1);
      if (message.length > )JS" +
           std::to_string(kMaxCallMessageBytes) + R"JS() {
        answer(id, undefined);
        return;
      }
      handler.postMessage(message).then(function (reply) { answer(id, reply); },
                                        function () { answer(id, undefined); });
    });
  }
  var early = document.getElementsByTagName("velinor-bridge-channel")[0];
  if (early) {
    adopt(early);
    return;
  }
  document.addEventListener("velinor-bridge-open", function opened(event) {
    document.removeEventListener("velinor-bridge-open", opened, true);
    adopt(event.target);
  }, true);
})();
)JS";
}

// The message's length in UTF-16 units, read before it is converted: a longer
// text has at least as many UTF-8 bytes.
bool within_limit(JSCValue* message) {
    GObjectPtr<JSCValue> length(jsc_value_object_get_property(message, "length"));
    return jsc_value_is_number(length.get()) &&
           jsc_value_to_double(length.get()) <= static_cast<double>(kMaxCallMessageBytes);
}

// The page's own world when no world is named.
void add_top_frame_script(WebKitUserContentManager* manager, const std::string& source,
                          const char* world = nullptr) {
    constexpr auto frames = WEBKIT_USER_CONTENT_INJECT_TOP_FRAME;
    constexpr auto time = WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START;
    WebKitUserScript* script =
        world != nullptr ? webkit_user_script_new_for_world(source.c_str(), frames, time, world,
                                                            nullptr, nullptr)
                         : webkit_user_script_new(source.c_str(), frames, time, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);  // a boxed type, not a GObject
}

Status fill_random(std::span<std::uint8_t> bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return fail(errno_text(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
    return ok();
}

}  // namespace

struct ScriptBridge::Binding {
    ScriptBridge* bridge;
    std::string window_label;
    WebKitWebView* web_view;  // owns the manager that owns this binding
};

Result<std::unique_ptr<ScriptBridge>> ScriptBridge::create(PermissionAuthority authority,
                                                           LocalPageRules local_pages) {
    VELINOR_TRY_ASSIGN(auto bridge, Bridge::create(std::move(authority), std::move(local_pages),
                                                   kTransport, &fill_random));
    return std::unique_ptr<ScriptBridge>(new ScriptBridge(std::move(bridge)));
}

ScriptBridge::ScriptBridge(std::unique_ptr<Bridge> bridge)
    : bridge_(std::move(bridge)), channel_script_(private_world_script()) {}

ScriptBridge::~ScriptBridge() = default;

GObjectPtr<WebKitUserContentManager> ScriptBridge::content_manager() const {
    GObjectPtr<WebKitUserContentManager> manager(webkit_user_content_manager_new());
    // Sub-frames get neither script: they have no bridge and no way to the handler.
    const std::string world(kBridgeWorldName);
    add_top_frame_script(manager.get(), bridge_->page_script());
    add_top_frame_script(manager.get(), channel_script_, world.c_str());

    const std::string handler(kBridgeHandlerName);
    webkit_user_content_manager_register_script_message_handler_with_reply(
        manager.get(), handler.c_str(), world.c_str());
    return manager;
}

void ScriptBridge::bind(WebKitWebView* view, const std::string& window_label) {
    // The manager lives exactly as long as its web view, and the binding with it.
    const std::string signal =
        "script-message-with-reply-received::" + std::string(kBridgeHandlerName);
    g_signal_connect_data(webkit_web_view_get_user_content_manager(view), signal.c_str(),
                          G_CALLBACK(&ScriptBridge::on_message),
                          new Binding{this, window_label, view}, &ScriptBridge::free_binding,
                          GConnectFlags(0));
}

gboolean ScriptBridge::on_message(WebKitUserContentManager*, JSCValue* value,
                                  WebKitScriptMessageReply* reply, gpointer data) {
    auto* binding = static_cast<Binding*>(data);
    // Anything but a string is not a call: dropped, like a malformed one. The
    // signal does not tell which frame posted; only the top frame's private
    // world can.
    if (!jsc_value_is_string(value) || !within_limit(value)) return TRUE;
    GCharPtr message(jsc_value_to_string(value));
    // The page's address as the engine knows it, never as the page says.
    const char* uri = webkit_web_view_get_uri(binding->web_view);
    const CallSource source{binding->window_label, binding->window_label,
                            uri != nullptr ? uri : ""};
    const auto answer = binding->bridge->bridge_->gate().answer(message.get(), source);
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
