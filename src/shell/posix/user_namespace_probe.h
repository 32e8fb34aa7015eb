// Whether this process can make the namespaces the engine's sandbox launcher
// makes, found by trying in a short-lived child.
#pragma once

#include "shell/core/base/result.h"

namespace shell {

// Fails with the system's text of the first step that was refused.
Status probe_user_namespaces();

}  // namespace shell
