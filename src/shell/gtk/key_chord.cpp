/*
 * Reduces a key press to its modifiers and a key from a small set. key_chord classifies the
 * event's own symbol with key_of first; if that gives Other, it asks the keymap through keyval_at
 * what the same hardware key yields at other levels and groups, and takes the first symbol that
 * key_of knows. The modifiers come from the event alone and are not altered by this search.
 */
#include "shell/gtk/key_chord.h"

#include <initializer_list>

namespace shell::gtk {

namespace {

using Key = KeyChord::Key;

Key key_of(guint keyval) {
    switch (keyval) {
        case GDK_KEY_F5:
            return Key::F5;
        case GDK_KEY_Left:
        case GDK_KEY_KP_Left:
            return Key::Left;
        case GDK_KEY_Right:
        case GDK_KEY_KP_Right:
            return Key::Right;
        // "=" and "+" share a key on US layouts, so that key gives Plus with or without Shift.
        case GDK_KEY_plus:
        case GDK_KEY_equal:
        case GDK_KEY_KP_Add:
            return Key::Plus;
        case GDK_KEY_minus:
        case GDK_KEY_underscore:
        case GDK_KEY_KP_Subtract:
            return Key::Minus;
        case GDK_KEY_0:
        case GDK_KEY_KP_0:
            return Key::Zero;
        default:
            break;
    }
    const guint lower = gdk_keyval_to_lower(keyval);
    if (lower >= GDK_KEY_a && lower <= GDK_KEY_z) return Key::Letter;
    return Key::Other;
}

// The key's symbol at the given level of the group, or 0.
guint keyval_at(const GdkEventKey* event, int group, GdkModifierType level) {
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event->window));
    guint keyval = 0;
    if (!gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, level, group, &keyval,
                                             nullptr, nullptr, nullptr)) {
        return 0;
    }
    return keyval;
}

}  // namespace

KeyChord key_chord(const GdkEventKey* event) {
    const auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
    KeyChord chord;
    chord.control = (modifiers & GDK_CONTROL_MASK) != 0;
    chord.alt = (modifiers & GDK_MOD1_MASK) != 0;
    chord.shift = (modifiers & GDK_SHIFT_MASK) != 0;

    guint keyval = event->keyval;
    // On a Slovak layout the 0 key gives "é", which is Other; level 0 repeats it, the shifted
    // level gives "0", and the chord becomes Zero with shift still false. The keymap is found
    // through the window, so an event without one keeps its symbol.
    if (key_of(keyval) == Key::Other && event->window != nullptr) {
        // The same key unshifted or shifted in this group, then in the first group.
        for (const int group : {static_cast<int>(event->group), 0}) {
            for (const auto level : {GdkModifierType(0), GDK_SHIFT_MASK}) {
                const guint other = keyval_at(event, group, level);
                if (key_of(other) != Key::Other) {
                    keyval = other;
                    break;
                }
            }
            // The break above leaves only the loop over levels; this one keeps the first group
            // from replacing a match.
            if (key_of(keyval) != Key::Other) break;
        }
    }
    chord.key = key_of(keyval);
    if (chord.key == Key::Letter) chord.letter = static_cast<char>(gdk_keyval_to_lower(keyval));
    return chord;
}

}  // namespace shell::gtk
