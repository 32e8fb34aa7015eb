#include "x11/xdnd_source.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>

namespace e2e {

namespace {

constexpr long kVersion = 5;

// The target may go away while a drag is under way; that is for the test to see, not a reason
// to end the test process.
int ignore_drop_x_error(Display*, XErrorEvent*) { return 0; }

// Waits for the next event of the connection until the deadline; false when none came.
bool next_event(Display* display, std::chrono::steady_clock::time_point deadline, XEvent& event) {
    while (XPending(display) == 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left.count()));
    }
    XNextEvent(display, &event);
    return true;
}

}  // namespace

shell::Result<std::unique_ptr<XdndSource>> XdndSource::open(const std::string& display) {
    XSetErrorHandler(&ignore_drop_x_error);
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) return shell::fail("cannot open display " + display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = PropertyChangeMask;
    const Window window =
        XCreateWindow(connection, DefaultRootWindow(connection), -10, -10, 1, 1, 0, CopyFromParent,
                      InputOnly, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
    return std::unique_ptr<XdndSource>(new XdndSource(connection, window));
}

XdndSource::~XdndSource() {
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
}

unsigned long XdndSource::atom(const char* name) { return XInternAtom(display_, name, False); }

std::string XdndSource::atom_name(unsigned long value) {
    if (value == None) return {};
    char* name = XGetAtomName(display_, value);
    if (name == nullptr) return {};
    std::string text(name);
    XFree(name);
    return text;
}

// Selection ownership and drag messages want a real server time: a property change on our own
// window reports one.
unsigned long XdndSource::server_time() {
    const Atom stamp = atom("VELINOR_XDND_SOURCE_TIME");
    XChangeProperty(display_, window_, stamp, XA_INTEGER, 32, PropModeReplace, nullptr, 0);
    XEvent event;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (next_event(display_, deadline, event)) {
        if (event.type == PropertyNotify && event.xproperty.atom == stamp) {
            return event.xproperty.time;
        }
        if (event.type == SelectionRequest) serve(event);
    }
    return CurrentTime;
}

std::optional<long> XdndSource::aware_version(XWindow window) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::optional<long> version;
    if (XGetWindowProperty(display_, window, atom("XdndAware"), 0, 1, False, XA_ATOM, &actual,
                           &format, &count, &remaining, &data) == Success &&
        actual == XA_ATOM && format == 32 && count == 1) {
        version = *reinterpret_cast<const long*>(data);
    }
    if (data != nullptr) XFree(data);
    return version;
}

XWindow XdndSource::aware_window_at(int root_x, int root_y) {
    const Window root = DefaultRootWindow(display_);
    Window window = root;
    while (window != None) {
        if (window != root && aware_version(window)) return window;
        int x = 0;
        int y = 0;
        Window child = None;
        if (XTranslateCoordinates(display_, root, window, root_x, root_y, &x, &y, &child) == 0) {
            return 0;
        }
        window = child;
    }
    return 0;
}

void XdndSource::send(const char* message, long l1, long l2, long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target_;
    event.xclient.message_type = atom(message);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(window_);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display_, target_, False, NoEventMask, &event);
    XFlush(display_);
}

void XdndSource::enter(XWindow target, Offer offer) {
    target_ = target;
    offer_ = std::move(offer);
    time_ = server_time();
    XSetSelectionOwner(display_, atom("XdndSelection"), window_, time_);
    long types[3] = {None, None, None};
    for (std::size_t i = 0; i < std::min<std::size_t>(offer_.size(), 3); ++i) {
        types[i] = static_cast<long>(atom(offer_[i].first.c_str()));
    }
    send("XdndEnter", kVersion << 24, types[0], types[1], types[2]);
}

std::optional<XdndAnswer> XdndSource::move(int root_x, int root_y,
                                           std::chrono::milliseconds timeout) {
    time_ = server_time();
    send("XdndPosition", 0, (static_cast<long>(root_x) << 16) | (root_y & 0xffff),
         static_cast<long>(time_), static_cast<long>(atom("XdndActionCopy")));
    return answer("XdndStatus", 4, timeout);
}

std::optional<XdndAnswer> XdndSource::drop(std::chrono::milliseconds timeout) {
    send("XdndDrop", 0, static_cast<long>(time_), 0, 0);
    return answer("XdndFinished", 2, timeout);
}

void XdndSource::leave() { send("XdndLeave", 0, 0, 0, 0); }

std::optional<XdndAnswer> XdndSource::answer(const char* message, int action_index,
                                             std::chrono::milliseconds timeout) {
    const Atom type = atom(message);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    XEvent event;
    while (next_event(display_, deadline, event)) {
        if (event.type == SelectionRequest) {
            serve(event);
        } else if (event.type == ClientMessage && event.xclient.message_type == type &&
                   static_cast<XWindow>(event.xclient.data.l[0]) == target_) {
            return XdndAnswer{(event.xclient.data.l[1] & 1) != 0,
                              atom_name(static_cast<Atom>(event.xclient.data.l[action_index]))};
        }
    }
    return std::nullopt;
}

void XdndSource::serve(const XEvent& request) {
    const XSelectionRequestEvent& asked = request.xselectionrequest;
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = asked.requestor;
    reply.xselection.selection = asked.selection;
    reply.xselection.target = asked.target;
    reply.xselection.time = asked.time;
    reply.xselection.property = None;
    const std::string wanted = atom_name(asked.target);
    const auto offered = std::find_if(offer_.begin(), offer_.end(),
                                      [&](const auto& entry) { return entry.first == wanted; });
    if (asked.selection == atom("XdndSelection") && offered != offer_.end()) {
        const Atom property = asked.property != None ? asked.property : asked.target;
        const std::string& data = offered->second;
        XChangeProperty(display_, asked.requestor, property, asked.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data()),
                        static_cast<int>(data.size()));
        reply.xselection.property = property;
    }
    XSendEvent(display_, asked.requestor, False, NoEventMask, &reply);
    XFlush(display_);
}

}  // namespace e2e
