/*
 * Publishes one tray item on the session bus and turns what hosts ask of it into events. Creation
 * runs in a fixed order: export the object, own the name, build the menus, then start the watcher
 * registration, so nobody is told of a name before there is something behind it. From then on
 * GDBus drives the code through two static callbacks, one for method calls and one for property
 * reads, which forward to the instance passed as user data. The destructor undoes the steps and
 * copes with an item that got only partway. The state has no lock and belongs to the creating
 * thread.
 */
#include "shell/gtk/tray/tray_icon.h"

#include <unistd.h>

#include <atomic>
#include <string_view>
#include <utility>

#include "shell/core/tray/host_activation.h"
#include "shell/core/tray/icon_pixmap.h"
#include "shell/gtk/tray/dbus_menu_exporter.h"
#include "shell/gtk/tray/dbus_names.h"
#include "shell/gtk/tray/popup_menu.h"
#include "shell/gtk/tray/watcher_registration.h"

namespace shell::gtk {

namespace {

using namespace dbus;

// These names and the property names below must match the introspection XML: GDBus turns away
// calls and reads that the XML does not declare before they reach the handlers.
constexpr std::string_view kActivateMethod = "Activate";
constexpr std::string_view kSecondaryActivateMethod = "SecondaryActivate";
constexpr std::string_view kContextMenuMethod = "ContextMenu";
constexpr std::string_view kScrollMethod = "Scroll";

constexpr std::string_view kCategoryProperty = "Category";
constexpr std::string_view kIdProperty = "Id";
constexpr std::string_view kTitleProperty = "Title";
constexpr std::string_view kStatusProperty = "Status";
constexpr std::string_view kWindowIdProperty = "WindowId";
constexpr std::string_view kIconPixmapProperty = "IconPixmap";
constexpr std::string_view kOverlayIconPixmapProperty = "OverlayIconPixmap";
constexpr std::string_view kAttentionIconPixmapProperty = "AttentionIconPixmap";
constexpr std::string_view kToolTipProperty = "ToolTip";
constexpr std::string_view kItemIsMenuProperty = "ItemIsMenu";
constexpr std::string_view kMenuProperty = "Menu";
// Properties that share one answer, given by the loop at the end of property_value. The icon
// itself travels as pixels in IconPixmap.
constexpr std::string_view kEmptyNameProperties[] = {"IconThemePath", "IconName", "OverlayIconName",
                                                     "AttentionIconName", "AttentionMovieName"};

constexpr const char* kCategoryApplicationStatus = "ApplicationStatus";
constexpr const char* kStatusActive = "Active";

// Parsed by export_object. The declared types are a contract with the code below: property_value
// must build exactly these types, and handle_method_call unpacks arguments by these signatures.
constexpr const char* kItemIntrospectionXml = R"xml(
<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Activate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="SecondaryActivate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Scroll">
      <arg name="delta" type="i" direction="in"/>
      <arg name="orientation" type="s" direction="in"/>
    </method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus">
      <arg name="status" type="s"/>
    </signal>
  </interface>
</node>
)xml";

// Builds an array with one (width, height, bytes) entry, or with none when there is no pixmap; a
// 2x2 icon at four bytes a pixel gives (2, 2, 16 bytes). The result is floating, so whoever
// receives it must sink or consume it.
GVariant* new_pixmap_array(const std::optional<shell::tray::ArgbPixmap>& pixmap) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
    if (pixmap) {
        // The @ in the format takes a ready-made variant, and the builder consumes its floating
        // reference. The fixed array copies the pixel bytes, so the pixmap may go away afterwards.
        g_variant_builder_add(&builder, "(ii@ay)", pixmap->width, pixmap->height,
                              g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, pixmap->argb.data(),
                                                        pixmap->argb.size(), 1));
    }
    return g_variant_builder_end(&builder);
}

// Treats a failed conversion like a missing image: the error is dropped and the item is created
// without an icon.
std::optional<shell::tray::ArgbPixmap> icon_pixmap(const std::optional<Image>& image) {
    if (!image) return std::nullopt;
    Result<shell::tray::ArgbPixmap> pixmap = shell::tray::rgba_to_argb32_network_order(*image);
    if (!pixmap) return std::nullopt;
    return std::move(pixmap).value();
}

// Scroll is left out on purpose of the mapping, since handle_method_call answers it earlier; an
// empty result there leads to an unknown-method error.
std::optional<shell::tray::HostActivation> activation_of(std::string_view method) {
    if (method == kActivateMethod) return shell::tray::HostActivation::Primary;
    if (method == kSecondaryActivateMethod) return shell::tray::HostActivation::Secondary;
    if (method == kContextMenuMethod) return shell::tray::HostActivation::Context;
    return std::nullopt;
}

// The counter is shared by the whole process and incremented before use: in process 4242 the names
// end in 4242-1, then 4242-2. A number is used up even if the creation fails later, so no two
// items of one process ask for the same name.
std::string next_item_bus_name() {
    static std::atomic<unsigned> items_in_process{0};
    return kItemBusNamePrefix + std::to_string(getpid()) + "-" + std::to_string(++items_in_process);
}

}  // namespace

// Blocks on the bus, and reports each failure through the Result. After the constructor has run,
// an early return destroys the item, and its destructor takes back the steps already done.
Result<std::unique_ptr<GtkNativeTrayIcon>> GtkNativeTrayIcon::create(
    GDBusConnection* bus, const NativeTrayIconSettings& settings, TrayIconEventSink& icon_sink,
    MenuEventSink& menu_sink) {
    GError* raw_error = nullptr;
    // The session bus connection is shared within the process, so this yields the same object as
    // bus when the caller kept the precondition. The extra reference is dropped at the end of the
    // function.
    const GObjectPtr<GDBusConnection> session_bus(
        g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw_error));
    const GErrorPtr error(raw_error);
    if (!session_bus) return fail(to_error("cannot reach the session bus", error.get()));
    if (session_bus.get() != bus) {
        return fail("the tray item must be exported on the session bus connection");
    }

    std::unique_ptr<GtkNativeTrayIcon> item(
        new GtkNativeTrayIcon(bus, settings, icon_sink, menu_sink));
    // The object comes before the name: a peer that sees the name appear can call the item at once
    // and must find it there.
    VELINOR_TRY(item->export_object());
    VELINOR_TRY(item->own_bus_name());
    item->start_menus_and_registration(settings.menu_items);
    return item;
}

// Touches nothing on the bus; the steps that can fail are left to create, which can return an
// error. The icon is converted once here and the variant kept, so reads of IconPixmap need no new
// conversion.
GtkNativeTrayIcon::GtkNativeTrayIcon(GDBusConnection* bus, const NativeTrayIconSettings& settings,
                                     TrayIconEventSink& icon_sink, MenuEventSink& menu_sink)
    : owner_thread_(std::this_thread::get_id()),
      bus_(retain(bus)),
      id_(settings.id),
      application_id_(settings.application_id),
      title_(settings.tooltip.value_or("")),
      menu_on_left_click_(settings.menu_on_left_click),
      icon_sink_(icon_sink),
      menu_sink_(menu_sink),
      icon_pixmaps_(sink(new_pixmap_array(icon_pixmap(settings.icon)))),
      bus_name_(next_item_bus_name()) {}

// The watcher registration goes first because its callback captures this and reports to
// icon_sink_. The object and the name follow, each only if it was obtained, as create may have
// failed in between.
GtkNativeTrayIcon::~GtkNativeTrayIcon() {
    assert_owner_thread();
    watcher_registration_.reset();
    popup_menu_.reset();
    dbus_menu_.reset();
    if (object_registration_ != 0) {
        g_dbus_connection_unregister_object(bus_.get(), object_registration_);
    }
    // No callback is passed, since nobody is left to handle the reply. The call is only queued
    // here, and the flush below sends it.
    if (owns_bus_name_) {
        g_dbus_connection_call(bus_.get(), kBusDaemonName, kBusDaemonPath, kBusDaemonInterface,
                               kReleaseNameMethod, g_variant_new("(s)", bus_name_.c_str()), nullptr,
                               G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    }
    // The process may end right after this; what was queued must reach the bus.
    g_dbus_connection_flush_sync(bus_.get(), nullptr, nullptr);
}

Status GtkNativeTrayIcon::export_object() {
    // The null entry is the property setter: every property in the XML is read-only.
    static const GDBusInterfaceVTable vtable = {&on_method_call, &on_get_property, nullptr, {}};
    GError* raw_error = nullptr;
    const GDBusNodeInfoPtr node(g_dbus_node_info_new_for_xml(kItemIntrospectionXml, &raw_error));
    GErrorPtr error(raw_error);
    if (!node) return fail(to_error("cannot describe the tray item", error.get()));
    raw_error = nullptr;
    // GDBus keeps this as a raw pointer and takes its own reference to the interface description,
    // so node may be freed on return while the item must be unregistered before it dies. A result
    // of 0 means failure.
    object_registration_ = g_dbus_connection_register_object(
        bus_.get(), kItemObjectPath, g_dbus_node_info_lookup_interface(node.get(), kItemInterface),
        &vtable, this, nullptr, &raw_error);
    error.reset(raw_error);
    if (object_registration_ == 0) {
        return fail(to_error(std::string("cannot export the tray item at ") + kItemObjectPath,
                             error.get()));
    }
    return ok();
}

// Owned synchronously so that a taken name fails the creation; it is the one
// round trip to the bus daemon made while the item is created.
Status GtkNativeTrayIcon::own_bus_name() {
    GError* raw_error = nullptr;
    // Without the do-not-queue flag a taken name would put this connection in the daemon's waiting
    // list, and the name could fall to it later, after the creation had already failed.
    const GVariantPtr reply(g_dbus_connection_call_sync(
        bus_.get(), kBusDaemonName, kBusDaemonPath, kBusDaemonInterface, kRequestNameMethod,
        g_variant_new("(su)", bus_name_.c_str(), kRequestNameDoNotQueue), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &raw_error));
    const GErrorPtr error(raw_error);
    if (!reply) return fail(to_error("cannot own the bus name " + bus_name_, error.get()));
    guint32 outcome = 0;
    g_variant_get(reply.get(), "(u)", &outcome);
    // A refusal arrives as an ordinary reply with another outcome code, not as a D-Bus error, so a
    // non-null reply alone does not prove ownership.
    if (outcome != kRequestNamePrimaryOwner) {
        return fail("cannot own the bus name " + bus_name_ + ": another connection holds it");
    }
    // Set only now, so that the destructor does not release a name that was not obtained.
    owns_bus_name_ = true;
    return ok();
}

// Registration starts last: it makes hosts read the item, whose Menu property points at the
// exporter's path. The exported menu and the popup get the same items and the same sink.
void GtkNativeTrayIcon::start_menus_and_registration(const std::vector<MenuItemSettings>& items) {
    dbus_menu_ = std::make_unique<DbusMenuExporter>(kMenuObjectPath, items, menu_sink_);
    popup_menu_ = std::make_unique<PopupMenu>(items, menu_sink_);
    watcher_registration_ = std::make_unique<WatcherRegistration>(
        bus_.get(), bus_name_, [this](bool shown) { icon_sink_.tray_icon_shown(shown); });
}

void GtkNativeTrayIcon::on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                       const gchar* method, GVariant* parameters,
                                       GDBusMethodInvocation* invocation, gpointer self) {
    static_cast<GtkNativeTrayIcon*>(self)->handle_method_call(method, parameters, invocation);
}

// GDBus requires that a null value comes with an error set. Undeclared names are filtered out
// earlier, so this happens only if a property is in the XML but has no branch in property_value.
GVariant* GtkNativeTrayIcon::on_get_property(GDBusConnection*, const gchar*, const gchar*,
                                             const gchar*, const gchar* property, GError** error,
                                             gpointer self) {
    GVariant* value = static_cast<GtkNativeTrayIcon*>(self)->property_value(property);
    if (value == nullptr) {
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY,
                    "no property %s on the tray item", property);
    }
    return value;
}

// The reply goes out before the events are delivered, so that a slow handler
// does not hold up the host.
void GtkNativeTrayIcon::handle_method_call(const gchar* method, GVariant* parameters,
                                           GDBusMethodInvocation* invocation) {
    assert_owner_thread();
    // Scrolling is acknowledged and produces no event. It must be handled before the arguments are
    // unpacked, because they are an integer and a string and would not fit the "(ii)" format
    // below.
    if (method == kScrollMethod) {
        g_dbus_method_invocation_return_value(invocation, nullptr);
        return;
    }
    const std::optional<shell::tray::HostActivation> activation = activation_of(method);
    if (!activation) {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                              "no method %s on the tray item", method);
        return;
    }
    gint32 x = 0;
    gint32 y = 0;
    // GDBus has already checked the arguments against the XML, where the three remaining methods
    // all take two integers.
    g_variant_get(parameters, "(ii)", &x, &y);
    // This gives up the invocation, which must not be used afterwards.
    g_dbus_method_invocation_return_value(invocation, nullptr);

    const shell::tray::ActivationResponse response = shell::tray::respond_to_activation(
        *activation, id_, PhysicalPosition{x, y}, menu_on_left_click_);
    // popup_menu_ is set by now: create fills it before returning to the main loop, from which
    // GDBus delivers these calls.
    if (response.opens_menu) popup_menu_->pop_up_at_pointer();
    // Each pass reads icon_sink_ through this, which is one reason a sink must not destroy the
    // item while it handles an event.
    for (const TrayIconEvent& event : response.events) icon_sink_.tray_icon_event(event);
}

// Returns either a floating variant or one reference of the caller's own; GDBus consumes the first
// and drops the second. Null means the name is unknown.
GVariant* GtkNativeTrayIcon::property_value(const gchar* property) const {
    assert_owner_thread();
    const std::string_view name(property);
    if (name == kCategoryProperty) return g_variant_new_string(kCategoryApplicationStatus);
    if (name == kIdProperty) return g_variant_new_string(application_id_.c_str());
    if (name == kTitleProperty) return g_variant_new_string(title_.c_str());
    if (name == kStatusProperty) return g_variant_new_string(kStatusActive);
    if (name == kWindowIdProperty) return g_variant_new_int32(0);
    // The extra reference is the one GDBus drops after replying; without it the first read would
    // free the kept icon.
    if (name == kIconPixmapProperty) return g_variant_ref(icon_pixmaps_.get());
    if (name == kOverlayIconPixmapProperty || name == kAttentionIconPixmapProperty) {
        return new_pixmap_array(std::nullopt);
    }
    // The title field carries the same text as the Title property. The nested array is floating
    // and is consumed by the tuple.
    if (name == kToolTipProperty) {
        return g_variant_new("(s@a(iiay)ss)", "", new_pixmap_array(std::nullopt), title_.c_str(),
                             "");
    }
    // False tells hosts that Activate is worth calling, so left clicks come here and
    // menu_on_left_click_ is applied by respond_to_activation.
    if (name == kItemIsMenuProperty) return g_variant_new_boolean(FALSE);
    if (name == kMenuProperty) return g_variant_new_object_path(kMenuObjectPath);
    for (const std::string_view empty_name : kEmptyNameProperties) {
        if (name == empty_name) return g_variant_new_string("");
    }
    return nullptr;
}

// Aborts the process on a call from another thread, unless GLib's assertions are compiled out.
void GtkNativeTrayIcon::assert_owner_thread() const {
    g_assert(std::this_thread::get_id() == owner_thread_);
}

}  // namespace shell::gtk
