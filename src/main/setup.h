// The setup hook: the one routine the shell calls at the start of its event
// loop. Stops at the first failing step and returns its error unchanged.
#pragma once

#include "shell/core/api/app.h"

namespace velinor {

shell::Status setup(shell::App& app);

}  // namespace velinor
