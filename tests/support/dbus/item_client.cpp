/*
 * Plays the desktop's side towards a tray item: it reads the item's properties, clicks and scrolls
 * it, and reads and drives its menu. Requests go through call_method and the property readers,
 * which iterate the main context, so the item may live in the test's own process. Replies are
 * copied into plain structs that hold no GVariant. A menu may be exported later than its item, so
 * wait_for_menu comes before the other menu calls when that is possible. A failed call or a
 * property of the wrong type comes back as a failed Result or Status.
 */
#include "tests/support/dbus/item_client.h"

#include "shell/gtk/tray/dbus_names.h"
#include "tests/support/dbus/bus_client.h"
#include "tests/support/dbus/main_loop.h"

namespace velinor::test_dbus {

namespace {

using shell::gtk::dbus::kItemInterface;
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";

shell::Result<GVariantPtr> lookup(GVariant* dictionary, const char* name, const char* type) {
    // A value of another type is returned as null as well, so the message names both the property
    // and the expected type.
    GVariantPtr value(g_variant_lookup_value(dictionary, name, G_VARIANT_TYPE(type)));
    if (!value) return shell::fail(std::string("no property ") + name + " of type " + type);
    return value;
}

std::vector<Pixmap> pixmaps_of(GVariant* array) {
    std::vector<Pixmap> pixmaps;
    GVariantIter iter;
    g_variant_iter_init(&iter, array);
    std::int32_t width = 0;
    std::int32_t height = 0;
    GVariant* bytes = nullptr;
    while (g_variant_iter_next(&iter, "(ii@ay)", &width, &height, &bytes)) {
        // "@ay" hands out a new reference in each round; this releases it after the bytes are
        // copied.
        const GVariantPtr owned(bytes);
        gsize size = 0;
        const auto* data =
            static_cast<const std::uint8_t*>(g_variant_get_fixed_array(bytes, &size, 1));
        pixmaps.push_back(Pixmap{width, height, std::vector<std::uint8_t>(data, data + size)});
    }
    return pixmaps;
}

std::string string_of(GVariant* value) { return g_variant_get_string(value, nullptr); }

// Converts one (ia{sv}av) node and, by recursion, the tree below it. The node must have exactly
// that type, as g_variant_get does not report a mismatch to the caller.
MenuNode menu_node_of(GVariant* node) {
    MenuNode menu;
    GVariant* raw_properties = nullptr;
    GVariant* raw_children = nullptr;
    g_variant_get(node, "(i@a{sv}@av)", &menu.id, &raw_properties, &raw_children);
    const GVariantPtr properties(raw_properties);
    const GVariantPtr children(raw_children);

    const gchar* text = nullptr;
    gboolean flag = FALSE;
    // A lookup fails when the property is absent or of another type, and the field then keeps
    // MenuNode's default. This matters because a menu may leave out properties that have their
    // default value.
    if (g_variant_lookup(properties.get(), "type", "&s", &text)) menu.type = text;
    if (g_variant_lookup(properties.get(), "label", "&s", &text)) menu.label = text;
    if (g_variant_lookup(properties.get(), "children-display", "&s", &text)) {
        menu.children_display = text;
    }
    if (g_variant_lookup(properties.get(), "enabled", "b", &flag)) menu.enabled = flag != FALSE;
    if (g_variant_lookup(properties.get(), "visible", "b", &flag)) menu.visible = flag != FALSE;

    GVariantIter iter;
    g_variant_iter_init(&iter, children.get());
    GVariant* boxed = nullptr;
    while (g_variant_iter_next(&iter, "v", &boxed)) {
        // "v" removes the variant around the child, so the recursive call receives the bare node.
        // The reference is held until that subtree has been copied.
        const GVariantPtr child(boxed);
        menu.children.push_back(menu_node_of(child.get()));
    }
    return menu;
}

shell::Status no_id_errors(GVariant* id_errors, const char* method) {
    // An empty list is success. Otherwise the ids are listed: 7 and 9 from EventGroup give
    // "EventGroup reported errors for ids 7 9".
    if (g_variant_n_children(id_errors) == 0) return shell::ok();
    std::string text = std::string(method) + " reported errors for ids";
    GVariantIter iter;
    g_variant_iter_init(&iter, id_errors);
    std::int32_t id = 0;
    while (g_variant_iter_next(&iter, "i", &id)) text += " " + std::to_string(id);
    return shell::fail(text);
}

// Has the signature of a D-Bus signal callback and uses nothing but its user data, a bool that
// must outlive the subscription. It is called while the main context is iterated, on the waiting
// thread, so a plain bool is enough.
void set_flag(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
              gpointer flag) {
    *static_cast<bool*>(flag) = true;
}

// Signals carry the sender's unique name, such as :1.42, not the well-known one, so wait_for_menu
// subscribes with this. Fails when nobody owns the name.
shell::Result<std::string> unique_owner(GDBusConnection* bus, const std::string& name) {
    VELINOR_TRY_ASSIGN(
        auto reply,
        call_method(bus, shell::gtk::dbus::kBusDaemonName, shell::gtk::dbus::kBusDaemonPath,
                    shell::gtk::dbus::kBusDaemonInterface, shell::gtk::dbus::kGetNameOwnerMethod,
                    g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(s)")));
    const gchar* owner = nullptr;
    g_variant_get(reply.get(), "(&s)", &owner);
    return std::string(owner);
}

// The ids are copied, so the vector may go away. The result is floating and is taken over by the
// tuple it is put into.
GVariant* new_id_array(const std::vector<std::int32_t>& ids) {
    return g_variant_new_fixed_array(G_VARIANT_TYPE_INT32, ids.data(), ids.size(),
                                     sizeof(std::int32_t));
}

}  // namespace

shell::Result<ItemProperties> read_item_properties(GDBusConnection* bus,
                                                   const std::string& item_bus_name) {
    // One GetAll call fetches everything, so the fields belong to a single reply and are not
    // gathered over several round trips.
    VELINOR_TRY_ASSIGN(auto all,
                       read_all_properties(bus, item_bus_name, kItemObjectPath, kItemInterface));
    GVariant* dictionary = all.get();

    ItemProperties item;
    // Pairs each string property with the field it fills. The pointers lead into item, which
    // therefore has to be declared first.
    const struct {
        const char* name;
        std::string* target;
    } strings[] = {{"Category", &item.category},
                   {"Id", &item.id},
                   {"Title", &item.title},
                   {"Status", &item.status},
                   {"IconName", &item.icon_name}};
    for (const auto& field : strings) {
        // Each property is required: the first one that is absent or mistyped fails the whole
        // read, and no partly filled item is returned.
        VELINOR_TRY_ASSIGN(auto value, lookup(dictionary, field.name, "s"));
        *field.target = string_of(value.get());
    }
    VELINOR_TRY_ASSIGN(auto window_id, lookup(dictionary, "WindowId", "i"));
    item.window_id = g_variant_get_int32(window_id.get());
    VELINOR_TRY_ASSIGN(auto pixmaps, lookup(dictionary, "IconPixmap", "a(iiay)"));
    item.icon_pixmaps = pixmaps_of(pixmaps.get());
    VELINOR_TRY_ASSIGN(auto is_menu, lookup(dictionary, "ItemIsMenu", "b"));
    item.item_is_menu = g_variant_get_boolean(is_menu.get()) != FALSE;
    VELINOR_TRY_ASSIGN(auto menu, lookup(dictionary, "Menu", "o"));
    item.menu = string_of(menu.get());

    VELINOR_TRY_ASSIGN(auto tool_tip, lookup(dictionary, "ToolTip", "(sa(iiay)ss)"));
    const gchar* icon_name = nullptr;
    const gchar* title = nullptr;
    const gchar* description = nullptr;
    GVariant* tip_pixmaps = nullptr;
    // The order in the tuple is icon name, pixmaps, title, description. The "&s" strings are
    // borrowed from tool_tip and stay valid until the function returns, while "@a(iiay)" gives a
    // reference of its own to release.
    g_variant_get(tool_tip.get(), "(&s@a(iiay)&s&s)", &icon_name, &tip_pixmaps, &title,
                  &description);
    const GVariantPtr owned_tip_pixmaps(tip_pixmaps);
    item.tool_tip = ItemToolTip{icon_name, pixmaps_of(tip_pixmaps), title, description};
    return item;
}

shell::Status click_item(GDBusConnection* bus, const std::string& item_bus_name,
                         const std::string& method, std::int32_t x, std::int32_t y) {
    // method goes out as given, so one helper serves all item methods that take a position as
    // (ii). The unit type demands an empty reply; a reply with contents counts as a failure.
    VELINOR_TRY(call_method(bus, item_bus_name, kItemObjectPath, kItemInterface, method,
                            g_variant_new("(ii)", x, y), G_VARIANT_TYPE_UNIT));
    return shell::ok();
}

shell::Status scroll_item(GDBusConnection* bus, const std::string& item_bus_name,
                          std::int32_t delta, const std::string& orientation) {
    // The sign of delta and the orientation text are passed on unchecked, so a test can also send
    // values the item should not know.
    VELINOR_TRY(call_method(bus, item_bus_name, kItemObjectPath, kItemInterface, "Scroll",
                            g_variant_new("(is)", delta, orientation.c_str()),
                            G_VARIANT_TYPE_UNIT));
    return shell::ok();
}

// Subscribed before the first try, so that an export between the try and the
// wait is not missed.
shell::Status wait_for_menu(GDBusConnection* bus, const MenuAddress& menu) {
    VELINOR_TRY_ASSIGN(auto owner, unique_owner(bus, menu.bus_name));
    bool layout_updated = false;
    const guint subscription = g_dbus_connection_signal_subscribe(
        bus, owner.c_str(), kMenuInterface, "LayoutUpdated", menu.path.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, &set_flag, &layout_updated, nullptr);
    // Kept as a plain Result instead of using the TRY macro: an early return here would leave the
    // subscription with a pointer to a local that is gone.
    auto version = read_menu_version(bus, menu);
    if (!version) {
        // Iterates the main context, which is what delivers the signal. Its outcome is not looked
        // at, since the second read decides whether the menu is there.
        spin_until([&] { return layout_updated; });
        version = read_menu_version(bus, menu);
    }
    // Has to come before layout_updated goes out of scope, on success and failure alike.
    g_dbus_connection_signal_unsubscribe(bus, subscription);
    if (!version) return shell::fail(version.error());
    return shell::ok();
}

shell::Result<MenuNode> read_menu_layout(GDBusConnection* bus, const MenuAddress& menu) {
    // Parent 0 is the root, depth -1 asks for the whole tree, and the empty name list asks for all
    // properties. The reply begins with the layout's revision, so the tree is child 1.
    VELINOR_TRY_ASSIGN(auto reply,
                       call_method(bus, menu.bus_name, menu.path, kMenuInterface, "GetLayout",
                                   g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)),
                                   G_VARIANT_TYPE("(u(ia{sv}av))")));
    const GVariantPtr root(g_variant_get_child_value(reply.get(), 1));
    return menu_node_of(root.get());
}

shell::Result<std::uint32_t> read_menu_version(GDBusConnection* bus, const MenuAddress& menu) {
    VELINOR_TRY_ASSIGN(auto version,
                       read_property(bus, menu.bus_name, menu.path, kMenuInterface, "Version"));
    // read_property accepts a value of any type, and g_variant_get_uint32 must not be called on
    // another one.
    if (!g_variant_is_of_type(version.get(), G_VARIANT_TYPE_UINT32)) {
        return shell::fail("the menu's Version is not a uint32");
    }
    return g_variant_get_uint32(version.get());
}

shell::Status send_menu_event(GDBusConnection* bus, const MenuAddress& menu, std::int32_t item_id,
                              const std::string& event) {
    VELINOR_TRY(
        call_method(bus, menu.bus_name, menu.path, kMenuInterface, "Event",
                    g_variant_new("(isvu)", item_id, event.c_str(), g_variant_new_string(""), 0u),
                    G_VARIANT_TYPE_UNIT));
    return shell::ok();
}

shell::Status send_menu_event_group(GDBusConnection* bus, const MenuAddress& menu,
                                    const std::vector<std::int32_t>& item_ids,
                                    const std::string& event) {
    GVariantBuilder events;
    // The explicit array type lets an empty item_ids go out as a valid empty array.
    g_variant_builder_init(&events, G_VARIANT_TYPE("a(isvu)"));
    for (const std::int32_t id : item_ids) {
        g_variant_builder_add(&events, "(isvu)", id, event.c_str(), g_variant_new_string(""), 0u);
    }
    // Building the tuple ends the builder and takes its contents, so events cannot be used again.
    // A successful call may still name ids that failed, which is why the reply is checked too.
    VELINOR_TRY_ASSIGN(auto reply,
                       call_method(bus, menu.bus_name, menu.path, kMenuInterface, "EventGroup",
                                   g_variant_new("(a(isvu))", &events), G_VARIANT_TYPE("(ai)")));
    const GVariantPtr id_errors(g_variant_get_child_value(reply.get(), 0));
    return no_id_errors(id_errors.get(), "EventGroup");
}

shell::Result<bool> about_to_show(GDBusConnection* bus, const MenuAddress& menu,
                                  std::int32_t item_id) {
    // The answer tells whether the layout should be read again before the submenu is shown.
    // Nothing is read again here; that is left to the caller.
    VELINOR_TRY_ASSIGN(auto reply,
                       call_method(bus, menu.bus_name, menu.path, kMenuInterface, "AboutToShow",
                                   g_variant_new("(i)", item_id), G_VARIANT_TYPE("(b)")));
    gboolean needs_update = FALSE;
    g_variant_get(reply.get(), "(b)", &needs_update);
    return needs_update != FALSE;
}

shell::Status about_to_show_group(GDBusConnection* bus, const MenuAddress& menu,
                                  const std::vector<std::int32_t>& item_ids) {
    VELINOR_TRY_ASSIGN(
        auto reply,
        call_method(bus, menu.bus_name, menu.path, kMenuInterface, "AboutToShowGroup",
                    g_variant_new("(@ai)", new_id_array(item_ids)), G_VARIANT_TYPE("(aiai)")));
    // The reply holds two id lists, first the menus that need an update, then the ids with errors.
    // The first is ignored. EventGroup's reply has just the error list, at index 0.
    const GVariantPtr id_errors(g_variant_get_child_value(reply.get(), 1));
    return no_id_errors(id_errors.get(), "AboutToShowGroup");
}

}  // namespace velinor::test_dbus
