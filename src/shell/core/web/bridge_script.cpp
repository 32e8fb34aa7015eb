#include "shell/core/web/bridge_script.h"

#include <string>

#include "shell/core/acl/bridge_call.h"

namespace shell {

namespace {

// The message is {"cmd", "callback", "args", "headers", "key"} as JSON text,
// put together from separately stringified parts; a part without a JSON form
// is left out, and the native side takes it as empty. A call that gets no
// string back was dropped by the shell and never settles.
constexpr std::string_view kTemplate = R"JS((function () {
  "use strict";
  if (window["@OBJECT@"]) return;
  var waiting = Object.create(null);
  var sent = 0;
  function settle(id, reply) {
    var receive = waiting[id];
    if (!receive) return;
    delete waiting[id];
    receive(reply);
  }
  var post = (function (settle) {
@TRANSPORT@
  })(settle);
  if (!post) return;
  function send(message, receive) {
    if (message.length > @MAX_MESSAGE@) return;
    var id = "" + ++sent;
    waiting[id] = receive;
    post(id, message);
  }
  var key = "@KEY@";
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var text = String;
  var NativePromise = Promise;
  var next = 1;
  function member(name, value) {
    var json = value === undefined ? "{}" : stringify(value);
    return typeof json === "string" ? ',"' + name + '":' + json : "";
  }
  function invoke(command, args, headers) {
    var message = '{"cmd":' + stringify(text(command)) + ',"callback":' + next++ +
      member("args", args) + member("headers", headers) + ',"key":"' + key + '"}';
    return new NativePromise(function (resolve, reject) {
      send(message, function (reply) {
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

std::string bridge_script(const InvocationKey& key, std::string_view transport) {
    std::string script(kTemplate);
    replace_all(script, "@OBJECT@", kBridgeObjectName);
    // Hex digits only, so the key needs no escaping inside the literal.
    replace_all(script, "@KEY@", key.hex());
    replace_all(script, "@MAX_MESSAGE@", std::to_string(kMaxCallMessageBytes));
    // Last, so that nothing in the backend's text is taken for a placeholder.
    script.replace(script.find("@TRANSPORT@"), std::string_view("@TRANSPORT@").size(), transport);
    return script;
}

}  // namespace shell
