#include "shell/core/download/file_name.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/core/parse/utf8.h"

namespace shell::download {
namespace {

TEST(CleanFileName, KeepsLettersAndDropsWhatCouldEscapeHideOrDisguise) {
    const struct {
        const char* suggested;
        const char* clean;
    } cases[] = {
        {"zmluva.txt", "zmluva.txt"},
        {"žiadosť o prístup – Ďurčová.pdf", "žiadosť o prístup – Ďurčová.pdf"},
        {"../../.config/autostart/x.desktop", "x.desktop"},
        {"C:\\Users\\jano\\zmluva.txt", "zmluva.txt"},
        {"folder/", kFallbackName.data()},
        {".bashrc", "bashrc"},
        {"..", kFallbackName.data()},
        {"", kFallbackName.data()},
        {" . zmluva.txt. . ", "zmluva.txt"},
        {"a\tb\nc\x7f.txt", "abc.txt"},
        {"faktúra<1>:?*|\".pdf", "faktúra1.pdf"},
        {"invoice\u202Efdp.exe", "invoicefdp.exe"},
        {"\xc2\x85x.txt", "x.txt"},  // a C1 control
        {"a\xff.txt", "a\uFFFD.txt"},
        {"CON", "_CON"},
        {"nul.txt", "_nul.txt"},
        {"com7.log", "_com7.log"},
        {"console.txt", "console.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(clean_file_name(c.suggested), c.clean) << c.suggested;
}

TEST(CleanFileName, LeavesNoInvisibleRunOrLineBreakBetweenTheNameAndItsExtension) {
    const struct {
        const char* suggested;
        const char* clean;
    } cases[] = {
        {"správa .exe", "správa.exe"},
        {"a b.txt", "ab.txt"},
        {"report.pdf⠀⠀⠀⠀⠀.exe", "report.pdf.exe"},
        {"report.pdf　　　.exe", "report.pdf.exe"},
        {"report.pdfㅤᅟᅠﾠ.exe", "report.pdf.exe"},
        {"report.pdf  ​⁠﻿.exe", "report.pdf.exe"},
        {"report.pdf    .tar.gz", "report.pdf.tar.gz"},
        {"zmluva　　o⠀⠀prenájme.pdf", "zmluva o prenájme.pdf"},
        {"⠀　zmluva.pdfㅤ", "zmluva.pdf"},
        {"⠀ㅤ", kFallbackName.data()},
    };
    for (const auto& c : cases) EXPECT_EQ(clean_file_name(c.suggested), c.clean) << c.suggested;
}

TEST(CleanFileName, ShortensLongNamesOnACharacterBoundaryAndKeepsTheExtension) {
    std::string long_name;
    for (int i = 0; i < 300; ++i) long_name += "ž";
    const std::string clean = clean_file_name(long_name + ".pdf");
    EXPECT_LE(clean.size(), kMaxNameBytes);
    EXPECT_TRUE(clean.ends_with("žž.pdf")) << clean;
    EXPECT_TRUE(is_valid_utf8(clean));
}

TEST(NumberedName, PutsTheNumberBeforeTheExtension) {
    const struct {
        const char* name;
        unsigned number;
        const char* numbered;
    } cases[] = {
        {"zmluva.txt", 0, "zmluva.txt"},
        {"zmluva.txt", 1, "zmluva (1).txt"},
        {"zmluva.txt", 12, "zmluva (12).txt"},
        {"zmluva", 2, "zmluva (2)"},
        {"archív.tar.gz", 1, "archív (1).tar.gz"},
        {"správa v1.2 final", 1, "správa v1.2 final (1)"},
        {"a.verylongextensionpart", 1, "a.verylongextensionpart (1)"},
    };
    for (const auto& c : cases) EXPECT_EQ(numbered_name(c.name, c.number), c.numbered) << c.name;
}

TEST(PartialName, IsHiddenAndCarriesTheFinalNameAndTag) {
    EXPECT_EQ(partial_name("zmluva.txt", "3fa9"), ".zmluva.txt.3fa9.part");
}

TEST(PartialName, IsRecognisedOnlyInTheFormItIsGiven) {
    const struct {
        const char* name;
        bool partial;
    } cases[] = {
        {".zmluva.txt.0123abcd.part", true},
        {".x.ffffffff.part", true},
        {".zmluva.txt.0123ABCD.part", false},
        {".zmluva.txt.0123abc.part", false},
        {".zmluva.txt.0123abcde.part", false},
        {".zmluva.txt-0123abcd.part", false},
        {"..0123abcd.part", false},
        {"zmluva.txt.0123abcd.part", false},
        {".zmluva.txt.0123abcd.part.bak", false},
        {".zmluva.part", false},
        {"správa.part", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_partial_name(c.name), c.partial) << c.name;
    EXPECT_TRUE(is_partial_name(partial_name("zmluva.txt", "0123abcd")));
}

}  // namespace
}  // namespace shell::download
