#include "shell/gtk/x11_frame.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>

namespace shell::gtk {

namespace {

constexpr const char* kRequestFrameExtents = "_NET_REQUEST_FRAME_EXTENTS";
constexpr const char* kFrameExtents = "_NET_FRAME_EXTENTS";
// Set by the window manager; IconicState while the window is minimised.
constexpr const char* kWindowState = "WM_STATE";

bool is_x11(GdkWindow* window) { return GDK_IS_X11_WINDOW(window); }

}  // namespace

bool request_frame_extents(GdkWindow* window) {
    if (!is_x11(window)) return false;
    GdkScreen* screen = gdk_window_get_screen(window);
    if (!gdk_x11_screen_supports_net_wm_hint(screen,
                                             gdk_atom_intern_static_string(kRequestFrameExtents))) {
        return false;
    }
    GdkDisplay* display = gdk_window_get_display(window);
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = GDK_WINDOW_XID(window);
    event.xclient.message_type =
        gdk_x11_get_xatom_by_name_for_display(display, kRequestFrameExtents);
    event.xclient.format = 32;
    XSendEvent(xdisplay, GDK_WINDOW_XID(gdk_screen_get_root_window(screen)), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(xdisplay);
    return true;
}

bool is_frame_extents_atom(GdkAtom atom) {
    return atom == gdk_atom_intern_static_string(kFrameExtents);
}

std::optional<FrameExtents> read_frame_extents(GdkWindow* window) {
    if (!is_x11(window)) return std::nullopt;
    GdkDisplay* display = gdk_window_get_display(window);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(window),
                           gdk_x11_get_xatom_by_name_for_display(display, kFrameExtents), 0, 4,
                           False, XA_CARDINAL, &type, &format, &count, &remaining, &data);
    std::optional<FrameExtents> extents;
    if (status == Success && type == XA_CARDINAL && format == 32 && count == 4) {
        // Format-32 properties come back as longs.
        const auto* values = reinterpret_cast<const long*>(data);
        extents = FrameExtents{
            static_cast<std::int32_t>(values[0]), static_cast<std::int32_t>(values[1]),
            static_cast<std::int32_t>(values[2]), static_cast<std::int32_t>(values[3])};
    }
    if (data != nullptr) XFree(data);
    return extents;
}

bool minimised_by_server(GdkWindow* window) {
    if ((gdk_window_get_state(window) & GDK_WINDOW_STATE_ICONIFIED) != 0) return true;
    if (!is_x11(window)) return false;
    GdkDisplay* display = gdk_window_get_display(window);
    const Atom state = gdk_x11_get_xatom_by_name_for_display(display, kWindowState);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    gdk_x11_display_error_trap_push(display);
    const int status =
        XGetWindowProperty(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(window), state, 0, 1,
                           False, state, &type, &format, &count, &remaining, &data);
    gdk_x11_display_error_trap_pop_ignored(display);
    const bool iconic = status == Success && type == state && format == 32 && count == 1 &&
                        *reinterpret_cast<const long*>(data) == IconicState;
    if (data != nullptr) XFree(data);
    return iconic;
}

guint32 user_time(GdkWindow* window) {
    if (!is_x11(window)) return GDK_CURRENT_TIME;
    return gdk_x11_get_server_time(window);
}

}  // namespace shell::gtk
