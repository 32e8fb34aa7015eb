// Owning pointers for GLib, GObject and GIO values, the main loop's sources,
// and GError to Error: the one place the GTK backend releases what GLib
// hands it.
#pragma once

#include <gio/gio.h>
#include <glib-object.h>
#include <glib-unix.h>
#include <glib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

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

struct GVariantDeleter {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using GVariantPtr = std::unique_ptr<GVariant, GVariantDeleter>;

struct GBytesDeleter {
    void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
using GBytesPtr = std::unique_ptr<GBytes, GBytesDeleter>;

struct GDBusNodeInfoDeleter {
    void operator()(GDBusNodeInfo* info) const { g_dbus_node_info_unref(info); }
};
using GDBusNodeInfoPtr = std::unique_ptr<GDBusNodeInfo, GDBusNodeInfoDeleter>;

// Takes a new reference; for borrowed pointers that must stay alive.
template <class T>
GObjectPtr<T> retain(T* object) {
    return GObjectPtr<T>(static_cast<T*>(g_object_ref(object)));
}

// Sinks a floating value so that the handle owns it.
inline GVariantPtr sink(GVariant* value) { return GVariantPtr(g_variant_ref_sink(value)); }

// A source of the main loop: a timeout, an idle call, a signal or a file
// descriptor that became readable. Arming it
// again replaces the source that waits, and cancelling or destroying it
// removes that source. Its callback returns G_SOURCE_CONTINUE to stay armed
// or G_SOURCE_REMOVE, which leaves it unarmed: that return alone ends the
// source from inside its callback, which may also arm it anew or destroy it.
// Main thread only.
class LoopSource {
public:
    using Callback = std::function<gboolean()>;

    LoopSource() = default;
    ~LoopSource() { cancel(); }
    LoopSource(const LoopSource&) = delete;
    LoopSource& operator=(const LoopSource&) = delete;

    void arm_after(std::chrono::milliseconds delay, Callback fired) {
        attach(g_timeout_source_new(static_cast<guint>(delay.count())), std::move(fired));
    }
    // On a whole second, so that the loop wakes once for the timers due then.
    void arm_after_seconds(std::chrono::seconds delay, Callback fired) {
        attach(g_timeout_source_new_seconds(static_cast<guint>(delay.count())), std::move(fired));
    }
    // Once the loop has nothing more urgent to do.
    void arm_idle(Callback fired) { attach(g_idle_source_new(), std::move(fired)); }
    // Each time the process receives `signal`, in the loop, not in a signal handler.
    void arm_on_signal(int signal, Callback fired) {
        attach(g_unix_signal_source_new(signal), std::move(fired));
    }
    // Each time `fd` can be read, or is closed at the other end.
    void arm_on_readable(int fd, Callback fired) {
        GSource* source = g_unix_fd_source_new(fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP));
        attach(source, std::move(fired), G_SOURCE_FUNC(&LoopSource::dispatch_readable));
    }
    void cancel() {
        if (id_ != 0) g_source_remove(std::exchange(id_, 0));
        fired_ = nullptr;
    }
    bool armed() const { return id_ != 0; }

private:
    void attach(GSource* source, Callback fired, GSourceFunc dispatcher = &LoopSource::dispatch) {
        cancel();
        fired_ = std::move(fired);
        g_source_set_callback(source, dispatcher, this, nullptr);
        id_ = g_source_attach(source, nullptr);
        g_source_unref(source);
    }

    static gboolean dispatch(gpointer data) {
        auto* self = static_cast<LoopSource*>(data);
        // Taken out while it runs, so that arming anew or destroying this
        // object cannot destroy the callback that runs.
        const guint id = std::exchange(self->id_, 0);
        Callback fired = std::exchange(self->fired_, nullptr);
        if (fired() == G_SOURCE_REMOVE || self->id_ != 0) return G_SOURCE_REMOVE;
        self->id_ = id;
        self->fired_ = std::move(fired);
        return G_SOURCE_CONTINUE;
    }

    // The callback a file descriptor's source calls, with what it saw.
    static gboolean dispatch_readable(gint, GIOCondition, gpointer data) { return dispatch(data); }

    guint id_ = 0;
    Callback fired_;
};

inline Error to_error(std::string_view what, const GError* error) {
    std::string text(what);
    if (error != nullptr) text += std::string(": ") + error->message;
    return Error{std::move(text)};
}

}  // namespace shell::gtk
