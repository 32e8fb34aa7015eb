// Builds the application context on its own thread with an 8 MiB stack and
// hands it to the caller. Every failure here is fatal.
#pragma once

#include "shell/core/base/result.h"
#include "shell/core/context/context.h"

namespace velinor {

using ContextBuilder = shell::Result<shell::ApplicationContext> (*)(shell::EmbeddedFileTable);

shell::ApplicationContext build_context_on_worker(ContextBuilder builder,
                                                  shell::EmbeddedFileTable files);

}  // namespace velinor
