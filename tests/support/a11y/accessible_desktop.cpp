/*
 * Starts a private accessibility bus with its registry and answers questions about a program's
 * widgets by plain D-Bus calls over one connection. Each query begins at the registry's root,
 * whose children are the applications, keeps those owned by the given process and searches their
 * trees depth first. Nothing is remembered between queries, so each answer reflects the tree as it
 * is read at that moment. A call that fails counts as an element without children, role, name or
 * state, which makes a search pass over it rather than stop.
 */
#include "a11y/accessible_desktop.h"

#include <atspi/atspi-constants.h>
#include <gio/gio.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "x11/x_desktop.h"

namespace e2e {

namespace {

constexpr const char* kDaemon = "/usr/bin/dbus-daemon";
// The accessibility bus as the desktop's own launcher starts it.
constexpr const char* kConfiguration = "/usr/share/defaults/at-spi2/accessibility.conf";
// Started here rather than by the bus, which would not tell it the bus's address.
constexpr const char* kRegistry = "/usr/libexec/at-spi2-registryd";
constexpr const char* kRegistryName = "org.a11y.atspi.Registry";
constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kAction = "org.a11y.atspi.Action";
constexpr const char* kText = "org.a11y.atspi.Text";
constexpr std::chrono::seconds kStartTimeout{10};
// Applies to one call, not to a whole search: a search makes several calls per element and can
// take much longer than this.
constexpr int kCallTimeoutMs = 5000;
// The widgets of the window and its dialogs are near the top.
constexpr int kMaxDepth = 16;

// An object path is unique only within one connection, so an element is addressed by the owner's
// bus name and the path together.
struct Element {
    std::string bus_name;
    std::string path;
};

// A plain method call, its reply or nothing: the library of the same
// protocol takes in events while it waits, which a test without a main loop
// cannot serve.
GVariant* call(GDBusConnection* bus, const Element& element, const char* interface,
               const char* method, GVariant* parameters, const char* reply_type) {
    // The reply belongs to the caller, which must unref it; a floating `parameters` is consumed
    // here. With no auto start, a name nobody owns yields an error, hence null, instead of making
    // the bus launch a service.
    return g_dbus_connection_call_sync(bus, element.bus_name.c_str(), element.path.c_str(),
                                       interface, method, parameters, G_VARIANT_TYPE(reply_type),
                                       G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr,
                                       nullptr);
}

std::vector<Element> children_of(GDBusConnection* bus, const Element& element) {
    std::vector<Element> children;
    GVariant* reply = call(bus, element, kAccessible, "GetChildren", nullptr, "(a(so))");
    if (reply == nullptr) return children;
    GVariantIter* iter = nullptr;
    g_variant_get(reply, "(a(so))", &iter);
    // The "&" formats lend pointers into the reply without allocating, so the strings are copied
    // into the elements before the reply is released.
    const gchar* name = nullptr;
    const gchar* path = nullptr;
    while (g_variant_iter_next(iter, "(&s&o)", &name, &path)) children.push_back({name, path});
    g_variant_iter_free(iter);
    g_variant_unref(reply);
    return children;
}

std::optional<std::uint32_t> role_of(GDBusConnection* bus, const Element& element) {
    GVariant* reply = call(bus, element, kAccessible, "GetRole", nullptr, "(u)");
    if (reply == nullptr) return std::nullopt;
    std::uint32_t role = 0;
    g_variant_get(reply, "(u)", &role);
    g_variant_unref(reply);
    return role;
}

// An element without a name and one that does not answer both give an empty string. The property
// arrives wrapped in a variant, which holds a reference of its own to release besides the reply's.
std::string name_of(GDBusConnection* bus, const Element& element) {
    GVariant* reply = call(bus, element, "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", kAccessible, "Name"), "(v)");
    if (reply == nullptr) return {};
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    std::string name = g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)
                           ? g_variant_get_string(value, nullptr)
                           : "";
    g_variant_unref(value);
    g_variant_unref(reply);
    return name;
}

bool has_state(GDBusConnection* bus, const Element& element, AtspiStateType state) {
    GVariant* reply = call(bus, element, kAccessible, "GetState", nullptr, "(au)");
    if (reply == nullptr) return false;
    GVariantIter* iter = nullptr;
    g_variant_get(reply, "(au)", &iter);
    std::vector<std::uint32_t> words;
    std::uint32_t word = 0;
    while (g_variant_iter_next(iter, "u", &word)) words.push_back(word);
    g_variant_iter_free(iter);
    g_variant_unref(reply);
    // The states come as a bit set in 32-bit words, lowest first. State 37 would be word 37 / 32 =
    // 1, bit 37 % 32 = 5; if the reply held only one word, the size check makes the answer false.
    const unsigned bit = state;
    return words.size() > bit / 32 && (words[bit / 32] & (1u << (bit % 32))) != 0;
}

bool showing(GDBusConnection* bus, const Element& element) {
    return has_state(bus, element, ATSPI_STATE_SHOWING);
}

// Asks the bus daemon itself, which knows the process behind each connection, so the application
// need not answer.
std::optional<pid_t> process_of(GDBusConnection* bus, const std::string& bus_name) {
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetConnectionUnixProcessID", g_variant_new("(s)", bus_name.c_str()), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr);
    if (reply == nullptr) return std::nullopt;
    std::uint32_t pid = 0;
    g_variant_get(reply, "(u)", &pid);
    g_variant_unref(reply);
    return static_cast<pid_t>(pid);
}

// The first element below `element` that `wanted` accepts, among the
// application's own: the page's content lives in another process, which may
// be the one that does not answer.
std::optional<Element> find(GDBusConnection* bus, const Element& element,
                            const std::function<bool(const Element&)>& wanted, int depth = 0) {
    // The starting element has depth 0, so up to 17 levels are examined; at depth 17 the search
    // turns back before making any call.
    if (depth > kMaxDepth) return std::nullopt;
    if (wanted(element)) return element;
    for (const Element& child : children_of(bus, element)) {
        if (child.bus_name != element.bus_name) continue;
        if (auto found = find(bus, child, wanted, depth + 1)) return found;
    }
    return std::nullopt;
}

}  // namespace

shell::Result<std::unique_ptr<AccessibleDesktop>> AccessibleDesktop::start() {
    VELINOR_TRY_ASSIGN(auto bus,
                       start_and_read_report(
                           [](int report_fd) {
                               return std::vector<std::string>{
                                   kDaemon, std::string("--config-file=") + kConfiguration,
                                   "--nofork", "--print-address=" + std::to_string(report_fd)};
                           },
                           inherited_environment(), kStartTimeout));
    // The registry must find this bus through its environment, so it can start only after the
    // daemon has reported its address.
    Environment environment = inherited_environment();
    environment["AT_SPI_BUS_ADDRESS"] = bus.report;
    VELINOR_TRY_ASSIGN(auto registry, ChildProcess::start({kRegistry}, environment));
    GError* error = nullptr;
    // Joining as a message bus client performs the initial handshake that gives the connection its
    // unique name; without it the daemon would not route calls.
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        bus.report.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (connection == nullptr) {
        const std::string text = error->message;
        g_error_free(error);
        return shell::fail("cannot join the accessibility bus: " + text);
    }
    // The bus is moved only now because its address was still needed above. From here the desktop
    // owns the connection, so the failure return below releases it too, while the raw pointer
    // stays usable for the wait.
    std::unique_ptr<AccessibleDesktop> desktop(
        new AccessibleDesktop(std::move(bus), std::move(registry), connection));
    const Element root{kRegistryName, kRootPath};
    // A started process has not necessarily claimed its name yet; until it has, the call fails and
    // the wait goes on.
    if (!wait_until([&] { return role_of(connection, root).has_value(); }, kStartTimeout)) {
        return shell::fail("the accessibility registry did not answer");
    }
    return desktop;
}

AccessibleDesktop::~AccessibleDesktop() { g_object_unref(connection_); }

Environment AccessibleDesktop::program_environment() const {
    // A value of 0 leaves GTK's accessibility bridge on, and the address leads it to this bus.
    return {{"NO_AT_BRIDGE", "0"}, {"AT_SPI_BUS_ADDRESS", bus_.report}};
}

std::optional<std::pair<std::string, std::string>> AccessibleDesktop::find_in(
    pid_t program, int role, const std::string& name) const {
    for (const Element& application : children_of(connection_, {kRegistryName, kRootPath})) {
        // An application whose process cannot be determined compares unequal and is skipped as
        // well.
        if (process_of(connection_, application.bus_name) != program) continue;
        const auto found = find(connection_, application, [&](const Element& element) {
            // The role is compared first, so the further calls for name and state are made only
            // for elements of the right kind. The name must match exactly.
            return role_of(connection_, element) == static_cast<std::uint32_t>(role) &&
                   name_of(connection_, element) == name && showing(connection_, element);
        });
        if (found) {
            return std::make_pair(found->bus_name, found->path);
        }
    }
    return std::nullopt;
}

bool AccessibleDesktop::shows_label(pid_t program, const std::string& text) const {
    return find_in(program, ATSPI_ROLE_LABEL, text).has_value();
}

bool AccessibleDesktop::shows_button(pid_t program, const std::string& text) const {
    return find_in(program, ATSPI_ROLE_PUSH_BUTTON, text).has_value();
}

bool AccessibleDesktop::shows_menu_item(pid_t program, const std::string& text) const {
    return find_in(program, ATSPI_ROLE_MENU_ITEM, text).has_value();
}

bool AccessibleDesktop::shows_entry(pid_t program, const std::string& name) const {
    return find_in(program, ATSPI_ROLE_TEXT, name).has_value();
}

bool AccessibleDesktop::shows_icon(pid_t program, const std::string& name) const {
    return find_in(program, ATSPI_ROLE_ICON, name).has_value();
}

bool AccessibleDesktop::press_button(pid_t program, const std::string& text) const {
    const auto button = find_in(program, ATSPI_ROLE_PUSH_BUTTON, text);
    if (!button) return false;
    // Action 0 is the element's first one. The result is what the button reports back, and a
    // button that is not showing is never found, so it cannot be pressed.
    GVariant* reply = call(connection_, {button->first, button->second}, kAction, "DoAction",
                           g_variant_new("(i)", 0), "(b)");
    if (reply == nullptr) return false;
    gboolean done = FALSE;
    g_variant_get(reply, "(b)", &done);
    g_variant_unref(reply);
    return done != FALSE;
}

// An empty focused entry gives an empty string; nothing is returned when no entry has the focus or
// its text cannot be read.
std::optional<std::string> AccessibleDesktop::focused_entry_text(pid_t program) const {
    for (const Element& application : children_of(connection_, {kRegistryName, kRootPath})) {
        if (process_of(connection_, application.bus_name) != program) continue;
        const auto entry = find(connection_, application, [&](const Element& element) {
            return role_of(connection_, element) == static_cast<std::uint32_t>(ATSPI_ROLE_TEXT) &&
                   has_state(connection_, element, ATSPI_STATE_FOCUSED) &&
                   showing(connection_, element);
        });
        if (!entry) continue;
        // The end offset -1 stands for the end of the text, so the whole content is fetched.
        GVariant* reply =
            call(connection_, *entry, kText, "GetText", g_variant_new("(ii)", 0, -1), "(s)");
        if (reply == nullptr) return std::nullopt;
        const gchar* text = nullptr;
        g_variant_get(reply, "(&s)", &text);
        std::string result = text;
        g_variant_unref(reply);
        return result;
    }
    return std::nullopt;
}

}  // namespace e2e
