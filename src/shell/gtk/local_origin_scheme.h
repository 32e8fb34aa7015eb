// The application's local origin, "velinor://localhost": a URI scheme of
// our own, registered as secure and CORS-enabled, answered from the
// embedded file table. Nothing here touches the file system.
#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

#include "shell/core/assets/embedded_file_table.h"

namespace shell::gtk {

inline constexpr std::string_view kLocalScheme = "velinor";
inline constexpr std::string_view kLocalOrigin = "velinor://localhost";

// The table must outlive the context.
void register_local_origin(WebKitWebContext* context, const EmbeddedFileTable& table);

}  // namespace shell::gtk
