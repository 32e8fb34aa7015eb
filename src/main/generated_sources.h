// What the build generates for the program: the application context from
// the configuration, and the table of embedded front-end files.
#pragma once

#include "generated/embedded_file_table.h"
#include "shell/core/base/result.h"
#include "shell/core/context/context.h"

namespace generated {

shell::Result<shell::ApplicationContext> build_context(shell::EmbeddedFileTable embedded_files);

}  // namespace generated
