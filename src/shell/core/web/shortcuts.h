// The keys every window answers, the same on every platform: the backend
// names the key pressed and its modifiers, the core says what it means.
#pragma once

#include <optional>

namespace shell {

struct KeyChord {
    enum class Key { Other, F5, Left, Right, Plus, Minus, Zero, Letter };
    Key key = Key::Other;
    char letter = 0;  // lower-case ASCII, for Letter
    bool control = false;
    bool alt = false;
    bool shift = false;
};

enum class WindowCommand {
    Reload,
    Print,
    ZoomIn,
    ZoomOut,
    ResetZoom,
    Back,
    Forward,
    Find,
    Close,  // as the window's close button
    Quit,   // as the tray's "Ukončiť"
};

std::optional<WindowCommand> shortcut_command(const KeyChord& chord);

// The next zoom level in a fixed series from 50 % to 300 %, steps up (> 0) or
// down (< 0); levels between steps move to the nearest step that way.
double zoom_step(double level, int steps);

}  // namespace shell
