/*
 * Inspects and drives the windows of one X display over an Xlib connection that lives as long as
 * the object. State published as 32-bit properties is read through cardinals, which gives an empty
 * vector for a missing or mistyped property, so callers test for emptiness. The windows of a
 * process are found by walking the tree down from the root, then narrowed by title. Requests to
 * close or iconify go to the window manager and return before it has acted, so their effect has to
 * be polled for.
 */
#include "x11/x_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace e2e {

namespace {

// Windows come and go while they are being looked at; a request about one
// that just went away is no reason to end the test process.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

shell::Result<std::unique_ptr<XDesktop>> XDesktop::open(const std::string& display) {
    // The handler is process-wide and replaces Xlib's default, which exits. Failed requests then
    // surface as the zero or null results that the methods below check.
    XSetErrorHandler(&ignore_x_error);
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) return shell::fail("cannot open display " + display);
    return std::unique_ptr<XDesktop>(new XDesktop(connection));
}

XDesktop::~XDesktop() { XCloseDisplay(display_); }

// False creates the atom if nobody has interned it yet, so looking up an unused name just finds no
// property.
unsigned long XDesktop::atom(const char* name) { return XInternAtom(display_, name, False); }

std::vector<long> XDesktop::cardinals(XWindow window, const char* property, unsigned long type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    // A property of another type still returns Success, with its real type and no items, hence the
    // check of actual. The length counts 32-bit units, so at most 1024 values are read.
    if (XGetWindowProperty(display_, window, atom(property), 0, 1024, False, type, &actual, &format,
                           &count, &remaining, &data) == Success &&
        actual == type && format == 32) {
        // Xlib delivers format 32 items as C longs, 8 bytes apiece on 64-bit Linux, and count is
        // in items, not bytes.
        const auto* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + count);
    }
    if (data != nullptr) XFree(data);
    return values;
}

bool XDesktop::window_manager_running() {
    // A window manager following the EWMH convention sets this property on the root window, which
    // is what VirtualDisplay::start waits for.
    return !cardinals(DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
}

// Searches depth first, because a window manager that draws frames puts client windows inside its
// own, below the root's direct children. A window with the wanted pid ends its branch, whether
// listed or not, so its inner windows are not reported.
void XDesktop::collect(XWindow parent, long pid, std::vector<XWindow>& found) {
    Window root = 0;
    Window parent_of = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, parent, &root, &parent_of, &children, &count) == 0) return;
    for (unsigned int i = 0; i < count; ++i) {
        const auto pids = cardinals(children[i], "_NET_WM_PID", XA_CARDINAL);
        XWMHints* hints = XGetWMHints(display_, children[i]);
        const bool is_client = hints != nullptr || !pids.empty();
        if (hints != nullptr) XFree(hints);
        if (is_client && !pids.empty() && pids.front() == pid) {
            // GTK's hidden leader window carries the pid too, and a title once the
            // program is named; it is its own client leader.
            const auto leader = cardinals(children[i], "WM_CLIENT_LEADER", XA_WINDOW);
            // A window 0x400001 naming 0x400001 as leader is skipped, while 0x400003 naming the
            // same leader is kept if it has a title.
            const bool is_leader =
                !leader.empty() && static_cast<XWindow>(leader.front()) == children[i];
            if (!is_leader && !title(children[i]).empty()) found.push_back(children[i]);
        } else {
            collect(children[i], pid, found);
        }
    }
    if (children != nullptr) XFree(children);
}

std::vector<XWindow> XDesktop::top_level_windows_of(long pid) {
    XSync(display_, False);
    std::vector<XWindow> found;
    collect(DefaultRootWindow(display_), pid, found);
    return found;
}

std::vector<XWindow> XDesktop::windows_of(long pid, const std::string& wanted) {
    std::vector<XWindow> found;
    for (XWindow window : top_level_windows_of(pid)) {
        if (title(window) == wanted) found.push_back(window);
    }
    return found;
}

// Reads up to 1024 units of 4 bytes, so 4096 bytes of UTF-8. A missing title and an empty one both
// give "".
std::string XDesktop::title(XWindow window) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display_, window, atom("_NET_WM_NAME"), 0, 1024, False,
                           atom("UTF8_STRING"), &actual, &format, &count, &remaining,
                           &data) == Success &&
        data != nullptr && format == 8) {
        text.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) XFree(data);
    return text;
}

std::optional<WmClass> XDesktop::wm_class(XWindow window) {
    XClassHint hint{};
    if (XGetClassHint(display_, window, &hint) == 0) return std::nullopt;
    WmClass names{hint.res_name != nullptr ? hint.res_name : "",
                  hint.res_class != nullptr ? hint.res_class : ""};
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (hint.res_class != nullptr) XFree(hint.res_class);
    return names;
}

bool XDesktop::is_viewable(XWindow window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window, &attributes) == 0) return false;
    // A mapped window inside an unmapped parent is IsUnviewable, so it counts as not viewable.
    return attributes.map_state == IsViewable;
}

bool XDesktop::is_minimised(XWindow window) {
    // The property's type is the WM_STATE atom itself, and its first value is the state.
    const auto state = cardinals(window, "WM_STATE", atom("WM_STATE"));
    return !state.empty() && state.front() == IconicState;
}

Rect XDesktop::client_rect(XWindow window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    int x = 0;
    int y = 0;
    Window child = 0;
    // The attributes' own x and y are relative to the parent, which may be a frame, so the
    // window's origin is translated to root coordinates instead.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

// The area is relative to the window, and the result runs row by row: in an area 10 wide, x 3 and
// y 2 is at index 23. It is empty when the server refuses the image.
std::vector<std::uint32_t> XDesktop::pixels(XWindow window, Rect area) {
    XImage* image = XGetImage(display_, window, area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    std::vector<std::uint32_t> values;
    values.reserve(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height));
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Keeps the low 24 bits, so whatever the server leaves in the top byte cannot upset a
            // comparison.
            values.push_back(static_cast<std::uint32_t>(pixel & 0xffffff));
        }
    }
    XDestroyImage(image);
    return values;
}

std::optional<Extents> XDesktop::frame_extents(XWindow window) {
    const auto values = cardinals(window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    // The property holds exactly four widths: left, right, top, bottom.
    if (values.size() != 4) return std::nullopt;
    return Extents{values[0], values[1], values[2], values[3]};
}

std::optional<Rect> XDesktop::work_area() {
    const auto values = cardinals(DefaultRootWindow(display_), "_NET_WORKAREA", XA_CARDINAL);
    // The property carries x, y, width and height for each desktop in turn, so four desktops give
    // 16 values and the first desktop's are used.
    if (values.size() < 4) return std::nullopt;
    return Rect{static_cast<int>(values[0]), static_cast<int>(values[1]),
                static_cast<int>(values[2]), static_cast<int>(values[3])};
}

std::optional<std::pair<int, int>> XDesktop::min_size_hint(XWindow window) {
    XSizeHints hints{};
    long supplied = 0;
    if (XGetWMNormalHints(display_, window, &hints, &supplied) == 0) return std::nullopt;
    // The minimum fields mean something only when the flag says the program supplied them.
    if ((hints.flags & PMinSize) == 0) return std::nullopt;
    return std::make_pair(hints.min_width, hints.min_height);
}

XWindow XDesktop::active_window() {
    const auto values = cardinals(DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    // Zero stands for no active window.
    return values.empty() ? 0 : static_cast<XWindow>(values.front());
}

void XDesktop::request_close(XWindow window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom("_NET_CLOSE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;  // from a pager or the user, not the application
    // Sent to the root with these masks, the message reaches the window manager, which decides how
    // to close the window.
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display_);
}

void XDesktop::iconify(XWindow window) {
    XIconifyWindow(display_, window, DefaultScreen(display_));
    XFlush(display_);
}

std::optional<std::string> XDesktop::clipboard_text(std::chrono::milliseconds timeout) {
    // A new window for each call keeps a late answer to an earlier, timed-out request from being
    // taken for this one.
    const Window requestor =
        XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    const Atom property = atom("VELINOR_CLIPBOARD");
    XConvertSelection(display_, atom("CLIPBOARD"), atom("UTF8_STRING"), property, requestor,
                      CurrentTime);
    XFlush(display_);
    std::optional<std::string> text;
    XEvent event{};
    // Takes only SelectionNotify for this window and leaves other events queued. Without a
    // clipboard owner the server still answers, with property None, so that case need not run into
    // the timeout.
    const bool answered = wait_until(
        [&] { return XCheckTypedWindowEvent(display_, requestor, SelectionNotify, &event) != 0; },
        timeout);
    if (answered && event.xselection.property != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        // Reads up to 4 MiB and deletes the property once read to its end. An INCR answer
        // announces a transfer in pieces rather than text, so it gives nullopt, whereas an empty
        // clipboard text gives an empty string.
        if (XGetWindowProperty(display_, requestor, property, 0, 1 << 20, True, AnyPropertyType,
                               &type, &format, &count, &remaining, &data) == Success &&
            format == 8 && type != atom("INCR")) {
            text.emplace(reinterpret_cast<const char*>(data), count);
        }
        if (data != nullptr) XFree(data);
    }
    XDestroyWindow(display_, requestor);
    XFlush(display_);
    return text;
}

}  // namespace e2e
