// Frame extents from the X11 window manager (_NET_FRAME_EXTENTS), asked for
// before the window is mapped so that a new window can be placed with its
// frame counted. Does nothing on displays that are not X11.
#pragma once

#include <gdk/gdk.h>

#include <optional>

#include "shell/core/window/placement.h"

namespace shell::gtk {

// True when the request went out and a _NET_FRAME_EXTENTS property change
// on the window will follow.
bool request_frame_extents(GdkWindow* window);

bool is_frame_extents_atom(GdkAtom atom);

// In device pixels, as the window manager wrote them.
std::optional<FrameExtents> read_frame_extents(GdkWindow* window);

// Whether the window is minimised now, as the X server has it: the window
// manager may have minimised it after the last event the toolkit took in.
// Elsewhere the toolkit's own state answers.
bool minimised_by_server(GdkWindow* window);

// A timestamp from the X server for focus requests, so the window manager
// counts them as current rather than as focus stealing.
guint32 user_time(GdkWindow* window);

}  // namespace shell::gtk
