#include "shell/core/tray/menu_label.h"

#include <gtest/gtest.h>

namespace shell::tray {
namespace {

TEST(MenuLabelTest, UnderscoresAreDoubledAndEverythingElseIsKept) {
    const struct {
        const char* text;
        const char* label;
    } cases[] = {
        {"", ""},
        {"Otvoriť Velinor", "Otvoriť Velinor"},
        {"Ukončiť", "Ukončiť"},
        {"_Open", "__Open"},
        {"save_as_", "save__as__"},
        {"__", "____"},
        {"&Quit\tCtrl+Q", "&Quit\tCtrl+Q"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(exported_menu_label(c.text), c.label);
    }
}

}  // namespace
}  // namespace shell::tray
