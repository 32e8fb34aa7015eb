#include "shell/core/parse/ascii_case.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace shell {
namespace {

TEST(AsciiCase, FoldsAsciiLettersAlone) {
    EXPECT_EQ(ascii_lowercase("Caf\xC3\x89-X@[Z]"), "caf\xC3\x89-x@[z]");

    const struct {
        std::string_view a;
        std::string_view b;
        bool equal;
    } cases[] = {
        {"Velinor.LOCALHOST", "velinor.localhost", true},
        {"", "", true},
        {"abc", "ab", false},
        {"ab", "abc", false},
        // A and a differ by the same bit as @ and `, and [ and {.
        {"@[", "`{", false},
        // Á and á are not ASCII: their bytes stay as they are.
        {"\xC3\x81", "\xC3\xA1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + std::string(c.b));
        EXPECT_EQ(equals_ignoring_ascii_case(c.a, c.b), c.equal);
    }

    EXPECT_TRUE(starts_with_ignoring_ascii_case("<HtMl>", "<html"));
    EXPECT_FALSE(starts_with_ignoring_ascii_case("<ht", "<html"));
}

}  // namespace
}  // namespace shell
