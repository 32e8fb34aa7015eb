// Owning pointers for GLib and GObject values, and GError to Error.
#pragma once

#include <glib-object.h>
#include <glib.h>

#include <memory>
#include <string>
#include <string_view>

#include "shell/core/base/result.h"

namespace shell::gtk {

struct GObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;

struct GFreeDeleter {
    void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

struct GErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;

inline Error to_error(std::string_view what, const GError* error) {
    std::string text(what);
    if (error != nullptr) text += std::string(": ") + error->message;
    return Error{std::move(text)};
}

}  // namespace shell::gtk
