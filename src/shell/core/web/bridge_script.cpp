#include "shell/core/web/bridge_script.h"

namespace shell {

namespace {

// A reply that is not a string is the engine's own empty answer to a call
// the shell dropped: that call never settles.
constexpr std::string_view kTemplate = R"JS((function () {
  "use strict";
  if (window["@OBJECT@"]) return;
  var post = (function () {
@TRANSPORT@
  })();
  if (!post) return;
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

std::string bridge_script(const InvocationKey& key, std::string_view transport) {
    std::string script(kTemplate);
    replace_all(script, "@OBJECT@", kBridgeObjectName);
    // Hex digits only, so the key needs no escaping inside the literal.
    replace_all(script, "@KEY@", key.hex());
    // Last, so that nothing in the backend's text is taken for a placeholder.
    script.replace(script.find("@TRANSPORT@"), std::string_view("@TRANSPORT@").size(), transport);
    return script;
}

}  // namespace shell
