// Registers the application's local origin with a web context: its scheme
// as secure and CORS-enabled, answered from the embedded file table. Nothing
// here touches the file system.
#pragma once

#include <webkit2/webkit2.h>

#include "shell/core/assets/embedded_file_table.h"

namespace shell::gtk {

// The table must outlive the context.
void register_local_origin(WebKitWebContext* context, const EmbeddedFileTable& table);

}  // namespace shell::gtk
