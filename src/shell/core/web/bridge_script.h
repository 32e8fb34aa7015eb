// The script put into every page of every web view, before the page's own
// scripts run. It gives the page one internal object through which it can
// send calls to the native side; the invocation key stays inside the
// script's closure. No global interface object, no frozen prototypes.
//
// How a message reaches the native side is the backend's: its transport is
// the body of a function that returns `send(message)`, a function giving a
// promise of the reply text, or null where the channel is missing (then the
// page gets no object).
#pragma once

#include <string>
#include <string_view>

#include "shell/core/acl/invocation_key.h"

namespace shell {

// The page-visible internal object: invoke(command, args, headers) -> Promise.
inline constexpr std::string_view kBridgeObjectName = "__VELINOR_INTERNALS__";

std::string bridge_script(const InvocationKey& key, std::string_view transport);

}  // namespace shell
