#include "shell/core/web/shortcuts.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(ShortcutCommand, MapsTheWindowKeysAndNothingElse) {
    using Key = KeyChord::Key;
    using enum WindowCommand;
    struct Case {
        KeyChord chord;
        std::optional<WindowCommand> command;
    };
    const Case cases[] = {
        {{.key = Key::F5}, Reload},
        {{.key = Key::F5, .shift = true}, Reload},
        {{.key = Key::Letter, .letter = 'r', .control = true}, Reload},
        {{.key = Key::Letter, .letter = 'p', .control = true}, Print},
        {{.key = Key::Letter, .letter = 'f', .control = true}, Find},
        {{.key = Key::Letter, .letter = 'w', .control = true}, Close},
        {{.key = Key::Letter, .letter = 'q', .control = true}, Quit},
        {{.key = Key::Plus, .control = true}, ZoomIn},
        {{.key = Key::Plus, .control = true, .shift = true}, ZoomIn},
        {{.key = Key::Minus, .control = true}, ZoomOut},
        {{.key = Key::Zero, .control = true}, ResetZoom},
        {{.key = Key::Zero, .control = true, .shift = true}, ResetZoom},
        {{.key = Key::Left, .alt = true}, Back},
        {{.key = Key::Right, .alt = true}, Forward},
        {{.key = Key::Letter, .letter = 'r'}, std::nullopt},
        {{.key = Key::Letter, .letter = 'a', .control = true}, std::nullopt},
        {{.key = Key::Letter, .letter = 'q', .control = true, .shift = true}, std::nullopt},
        // Control and Alt together is AltGr typing a character.
        {{.key = Key::Letter, .letter = 'q', .control = true, .alt = true}, std::nullopt},
        {{.key = Key::Plus, .control = true, .alt = true}, std::nullopt},
        {{.key = Key::Left}, std::nullopt},
        {{.key = Key::Left, .control = true, .alt = true}, std::nullopt},
        {{.key = Key::F5, .control = true}, std::nullopt},
        {{.key = Key::Other, .control = true}, std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(shortcut_command(cases[i].chord), cases[i].command) << "case " << i;
    }
}

TEST(ZoomStep, WalksTheSeriesAndStopsAtItsEnds) {
    const struct {
        double level;
        int steps;
        double next;
    } cases[] = {
        {1.0, 1, 1.1}, {1.1, 1, 1.25},  {1.0, -1, 0.9},  {1.0, 3, 1.5}, {0.5, -1, 0.5},
        {3.0, 1, 3.0}, {1.17, 1, 1.25}, {1.17, -1, 1.1}, {1.0, 0, 1.0}, {2.5, -2, 1.75},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(zoom_step(c.level, c.steps), c.next) << c.level << " by " << c.steps;
    }
}

}  // namespace
}  // namespace shell
