#include "shell/core/download/free_name.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace shell::download {
namespace {

const std::filesystem::path kFolder = std::filesystem::path("downloads");

// A folder that holds some names; taking a free one puts it there.
struct Folder {
    std::set<std::filesystem::path> held;
    std::vector<std::filesystem::path> tried;

    Result<PathTaken> take(const std::filesystem::path& path) {
        tried.push_back(path);
        if (!held.insert(path).second) return PathTaken::AlreadyThere;
        return PathTaken::Done;
    }
};

std::filesystem::path in_folder(const char8_t* name) { return kFolder / name; }

TEST(TakeFreeName, TakesTheFirstNameNothingHoldsAndKeepsUtf8Names) {
    const struct {
        const char* name;
        std::vector<std::filesystem::path> held;
        std::filesystem::path taken;
    } cases[] = {
        {"zmluva.txt", {}, in_folder(u8"zmluva.txt")},
        {"zmluva.txt", {in_folder(u8"zmluva.txt")}, in_folder(u8"zmluva (1).txt")},
        {"zmluva.txt",
         {in_folder(u8"zmluva.txt"), in_folder(u8"zmluva (1).txt"), in_folder(u8"zmluva (3).txt")},
         in_folder(u8"zmluva (2).txt")},
        {"žiadosť – Ďurčová.pdf",
         {in_folder(u8"žiadosť – Ďurčová.pdf")},
         in_folder(u8"žiadosť – Ďurčová (1).pdf")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder{{c.held.begin(), c.held.end()}, {}};
        const auto taken =
            take_free_name(kFolder, c.name, [&](const auto& path) { return folder.take(path); });
        ASSERT_TRUE(taken) << taken.error().text;
        EXPECT_EQ(*taken, c.taken);
    }
}

TEST(TakeFreeName, StopsAtTheFirstFailureAndAfterTheLastNumber) {
    int calls = 0;
    const auto failing = take_free_name(kFolder, "a.txt", [&](const auto&) -> Result<PathTaken> {
        ++calls;
        return fail("disk full");
    });
    ASSERT_FALSE(failing);
    EXPECT_EQ(failing.error().text, "disk full");
    EXPECT_EQ(calls, 1);

    Folder full;
    const auto taken = take_free_name(kFolder, "a.txt", [&](const auto& path) {
        full.tried.push_back(path);
        return Result<PathTaken>(PathTaken::AlreadyThere);
    });
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().text, "every numbered name of a.txt is taken");
    ASSERT_EQ(full.tried.size(), kMaxNameNumber + 1);
    EXPECT_EQ(full.tried.back(), in_folder(u8"a (9999).txt"));
}

}  // namespace
}  // namespace shell::download
