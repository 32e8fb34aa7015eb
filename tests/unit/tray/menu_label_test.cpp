#include "shell/core/tray/menu_label.h"

#include <gtest/gtest.h>

#include "shell/core/tray/tooltip.h"

namespace shell::tray {
namespace {

TEST(MenuLabelTest, TheMarkerIsDoubledAndEverythingElseIsKept) {
    using enum MnemonicMarker;
    const struct {
        const char* text;
        MnemonicMarker marker;
        const char* label;
    } cases[] = {
        {"", Underscore, ""},
        {"Otvoriť Velinor", Underscore, "Otvoriť Velinor"},
        {"Ukončiť", Underscore, "Ukončiť"},
        {"_Open", Underscore, "__Open"},
        {"save_as_", Underscore, "save__as__"},
        {"__", Underscore, "____"},
        {"&Quit\tCtrl+Q", Underscore, "&Quit\tCtrl+Q"},
        {"Otvoriť Velinor", Ampersand, "Otvoriť Velinor"},
        {"Tlač & export", Ampersand, "Tlač && export"},
        {"&&", Ampersand, "&&&&"},
        {"_Open", Ampersand, "_Open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(literal_menu_label(c.text, c.marker), c.label);
    }
}

TEST(TooltipTest, FitsTheUnitsWithoutCuttingACharacter) {
    const struct {
        const char* text;
        std::size_t units;
        const char* fitted;
    } cases[] = {
        {"Velinor", 127, "Velinor"},
        {"Velinor", 3, "Vel"},
        {"Velinor", 0, ""},
        {"ľščťž", 3, "ľšč"},
        // A character beyond the basic plane takes two units or none.
        {"a\U0001F600b", 2, "a"},
        {"a\U0001F600b", 3, "a\U0001F600"},
        {"\xff"
         "ab",
         2,
         "\uFFFD"
         "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fitted_tooltip(c.text, c.units), c.fitted);
    }
}

}  // namespace
}  // namespace shell::tray
