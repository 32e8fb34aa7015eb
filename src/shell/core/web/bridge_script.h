// The script put into the top frame of every web view, before the page's own
// scripts run. It gives the page one internal object through which it can
// send calls to the native side. No global interface object, no frozen
// prototypes.
//
// The invocation key lives in a closure variable that is only ever
// concatenated into a message's text: no function's source shows it, no
// object holds it, and a message is built only with functions taken before
// any page script ran, so nothing a page puts in place later (prototypes,
// toJSON, a replaced JSON, String or Promise) sees it.
//
// The script keeps the calls that wait for a reply, each under an id of its
// own, and drops a message longer than kMaxCallMessageBytes before it leaves.
// How a message reaches the native side is the backend's: its transport is
// the body of a function of `settle` that returns `post(id, message)`, which
// passes the message text on under that id, or null where the channel is
// missing (then the page gets no object). When a reply comes, the transport
// calls `settle(id, reply)`: with the reply text, or anything but a string
// when the call was dropped. The transport runs before any page script too
// and must take what it uses then.
#pragma once

#include <string>
#include <string_view>

#include "shell/core/acl/invocation_key.h"

namespace shell {

// The page-visible internal object: invoke(command, args, headers) -> Promise.
inline constexpr std::string_view kBridgeObjectName = "__VELINOR_INTERNALS__";

std::string bridge_script(const InvocationKey& key, std::string_view transport);

}  // namespace shell
