/*
 * Maps key chords to window commands and moves the zoom level along a fixed series. Chords with
 * modifiers that a shortcut does not accept give no command.
 */
#include "shell/core/web/shortcuts.h"

#include <array>

namespace shell {

namespace {

// Must stay in ascending order: zoom_step takes the first match from either end, and the outer
// values are its limits.
constexpr std::array kZoomLevels = {0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                    1.25, 1.5,  1.75, 2.0, 2.5, 3.0};
// Absorbs rounding in a level handed back: from 1.1000001 a step down gives 1.0, not 1.1 again. It
// must stay well below the smallest gap in the series.
constexpr double kSameLevel = 0.001;

std::optional<WindowCommand> control_letter(char letter) {
    switch (letter) {
        case 'r':
            return WindowCommand::Reload;
        case 'p':
            return WindowCommand::Print;
        case 'f':
            return WindowCommand::Find;
        case 'w':
            return WindowCommand::Close;
        case 'q':
            return WindowCommand::Quit;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<WindowCommand> shortcut_command(const KeyChord& chord) {
    using Key = KeyChord::Key;
    // Control with Alt is AltGr on some keyboards: a character, not a shortcut.
    const bool control_only = chord.control && !chord.alt;
    switch (chord.key) {
        case Key::F5:
            // Shift is not checked here, so Shift+F5 reloads as well.
            if (!chord.control && !chord.alt) return WindowCommand::Reload;
            break;
        case Key::Left:
        case Key::Right:
            if (chord.alt && !chord.control && !chord.shift)
                return chord.key == Key::Left ? WindowCommand::Back : WindowCommand::Forward;
            break;
        // Plus often needs Shift, and Zero does on some layouts.
        case Key::Plus:
            if (control_only) return WindowCommand::ZoomIn;
            break;
        case Key::Minus:
            if (control_only) return WindowCommand::ZoomOut;
            break;
        case Key::Zero:
            if (control_only) return WindowCommand::ResetZoom;
            break;
        case Key::Letter:
            // With Shift held the letter is no shortcut, unlike the zoom keys above.
            if (control_only && !chord.shift) return control_letter(chord.letter);
            break;
        case Key::Other:
            break;
    }
    return std::nullopt;
}

double zoom_step(double level, int steps) {
    // Two steps up from 1.2 give 1.25, then 1.5. Zero steps return the level as it came, even
    // between steps.
    for (; steps > 0; --steps) {
        // Stands when no candidate is higher, so stepping up at 3.0 stays there.
        double next = kZoomLevels.back();
        for (const double candidate : kZoomLevels) {
            if (candidate > level + kSameLevel) {
                next = candidate;
                break;
            }
        }
        level = next;
    }
    for (; steps < 0; ++steps) {
        // The lower limit likewise: at 0.5 no candidate is smaller and the level stays.
        double next = kZoomLevels.front();
        for (auto it = kZoomLevels.rbegin(); it != kZoomLevels.rend(); ++it) {
            if (*it < level - kSameLevel) {
                next = *it;
                break;
            }
        }
        level = next;
    }
    return level;
}

}  // namespace shell
