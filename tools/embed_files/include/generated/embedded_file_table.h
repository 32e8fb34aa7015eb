// The embedded file table generated from the front-end directory when the
// application is built (library target velinor_embedded_files). Each call
// returns a new table whose spans point into constant data that lives for
// the whole process.
#pragma once

#include "shell/core/assets/embedded_file_table.h"

namespace generated {

shell::EmbeddedFileTable embedded_file_table();

}  // namespace generated
