// The script put into every page of every web view, before the page's own
// scripts run. It gives the page one internal object through which it can
// send calls to the native side; the invocation key stays inside the
// script's closure. No global interface object, no frozen prototypes.
#pragma once

#include <string>
#include <string_view>

#include "shell/core/acl/invocation_key.h"

namespace shell::gtk {

// Name of the WebKit script message handler the calls travel through.
inline constexpr std::string_view kBridgeHandlerName = "velinorBridge";
// The page-visible internal object: invoke(command, args, headers) -> Promise.
inline constexpr std::string_view kBridgeObjectName = "__VELINOR_INTERNALS__";

std::string bridge_script(const InvocationKey& key);

}  // namespace shell::gtk
