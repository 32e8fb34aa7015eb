#include "shell/gtk/bridge_script.h"

namespace shell::gtk {

namespace {

// A reply that is not a string is the engine's own empty answer to a call
// the shell dropped: that call never settles.
constexpr std::string_view kTemplate = R"JS((function () {
  "use strict";
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers["@HANDLER@"];
  if (!channel || window["@OBJECT@"]) return;
  var post = channel.postMessage.bind(channel);
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var next = 1;
  function invoke(command, args, headers) {
    var message = stringify({
      cmd: String(command),
      callback: next++,
      args: args === undefined ? {} : args,
      headers: headers === undefined ? {} : headers,
      key: "@KEY@"
    });
    return new Promise(function (resolve, reject) {
      post(message).then(function (reply) {
        if (typeof reply !== "string") return;
        var answer = parse(reply);
        if (answer.ok) resolve(answer.value); else reject(answer.error);
      });
    });
  }
  Object.defineProperty(window, "@OBJECT@", {
    value: Object.freeze({ invoke: invoke }),
    enumerable: false, writable: false, configurable: false
  });
})();
)JS";

void replace_all(std::string& text, std::string_view placeholder, std::string_view value) {
    for (auto at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
}

}  // namespace

std::string bridge_script(const InvocationKey& key) {
    std::string script(kTemplate);
    replace_all(script, "@HANDLER@", kBridgeHandlerName);
    replace_all(script, "@OBJECT@", kBridgeObjectName);
    // Hex digits only, so the key needs no escaping inside the literal.
    replace_all(script, "@KEY@", key.hex());
    return script;
}

}  // namespace shell::gtk
