// Owning handles for GLib values used by the tray: each releases its object
// with the matching GLib call when it goes out of scope, and converts a GError
// into the shell's Error.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>
#include <string_view>

#include "shell/core/base/result.h"

namespace shell::gtk::tray {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GVariantUnref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using GVariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GDBusNodeInfoUnref {
    void operator()(GDBusNodeInfo* info) const { g_dbus_node_info_unref(info); }
};
using GDBusNodeInfoPtr = std::unique_ptr<GDBusNodeInfo, GDBusNodeInfoUnref>;

// Takes a new reference; for borrowed pointers that must stay alive.
template <class T>
GObjectPtr<T> retain(T* object) {
    return GObjectPtr<T>(static_cast<T*>(g_object_ref(object)));
}

// Sinks a floating value so that the handle owns it.
inline GVariantPtr sink(GVariant* value) { return GVariantPtr(g_variant_ref_sink(value)); }

inline Error error_from(std::string_view what, const GError* error) {
    return Error{std::string(what) + ": " + (error != nullptr ? error->message : "unknown error")};
}

}  // namespace shell::gtk::tray
