#include "shell/core/web/page_languages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

using Tags = std::vector<std::string>;

TEST(PreferredLanguages, FollowTheLocaleAndAreSlovakWhereItNamesNone) {
    const struct {
        LocaleEnvironment locale;
        Tags preferred;
    } cases[] = {
        {{}, {"sk"}},
        {{.lang = "C.UTF-8"}, {"sk"}},
        {{.lang = "POSIX"}, {"sk"}},
        // LANGUAGE counts for nothing under the C locale.
        {{.language = "de_DE", .lang = "C.UTF-8"}, {"sk"}},
        {{.lang = "sk_SK.UTF-8"}, {"sk-SK", "sk"}},
        {{.lang = "en_US.UTF-8"}, {"en-US", "en"}},
        {{.lang = "cs_CZ.ISO-8859-2@euro"}, {"cs-CZ", "cs"}},
        {{.lang = "en"}, {"en"}},
        // LC_ALL over LC_MESSAGES over LANG.
        {{.lc_all = "hu_HU.UTF-8", .lc_messages = "de_DE", .lang = "en_US"}, {"hu-HU", "hu"}},
        {{.lc_messages = "de_AT.UTF-8", .lang = "en_US"}, {"de-AT", "de"}},
        {{.lc_all = "C", .lang = "en_US.UTF-8"}, {"sk"}},
        // LANGUAGE's list, in order; the bare language after its last regional form.
        {{.language = "en_GB:en_US:sk", .lang = "en_GB.UTF-8"}, {"en-GB", "en-US", "en", "sk"}},
        {{.language = "sk:cs_CZ", .lang = "sk_SK.UTF-8"}, {"sk", "cs-CZ", "cs"}},
        {{.language = "en_US:en_US", .lang = "en_US"}, {"en-US", "en"}},
        // What names no language is passed over; nothing usable falls back to the locale.
        {{.language = "C:x:toolong_XX:de_DEU:fr_FR", .lang = "de_DE.UTF-8"}, {"fr-FR", "fr"}},
        {{.language = "::", .lang = "pl_PL.UTF-8"}, {"pl-PL", "pl"}},
        {{.language = "EN_us", .lang = "en_US"}, {"en-US", "en"}},
        {{.lang = "1_2"}, {"sk"}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(preferred_languages(cases[i].locale), cases[i].preferred) << "case " << i;
    }
}

TEST(SpellingDictionaries, AreTheInstalledOnesOfTheUsersLanguagesAndSlovak) {
    const Tags installed = {"cs_CZ", "de_AT", "de_CH", "de_DE", "de_DE_frami", "en_AU",
                            "en_GB", "en_US", "hu",    "pt_BR", "pt_PT",       "sk_SK"};
    const struct {
        LocaleEnvironment locale;
        Tags installed;
        Tags dictionaries;
    } cases[] = {
        {{}, installed, {"sk_SK"}},
        {{.lang = "C.UTF-8"}, installed, {"sk_SK"}},
        {{.lang = "sk_SK.UTF-8"}, installed, {"sk_SK"}},
        {{.lang = "en_US.UTF-8"}, installed, {"en_US", "sk_SK"}},
        // The locale's region, else the language's own, else the bare or any of the language.
        {{.lang = "de_AT.UTF-8"}, installed, {"de_AT", "sk_SK"}},
        {{.lang = "de_LU.UTF-8"}, installed, {"de_DE", "sk_SK"}},
        {{.lang = "pt"}, installed, {"pt_PT", "sk_SK"}},
        {{.lang = "hu_HU.UTF-8"}, installed, {"hu", "sk_SK"}},
        {{.lang = "en_IE.UTF-8"}, installed, {"en_AU", "sk_SK"}},
        {{.language = "en_GB:cs:sk", .lang = "en_GB.UTF-8"},
         installed,
         {"en_GB", "cs_CZ", "sk_SK"}},
        {{.language = "en_GB:en", .lang = "en_GB.UTF-8"}, installed, {"en_GB", "sk_SK"}},
        {{.language = "en:en_GB", .lang = "en_GB.UTF-8"}, installed, {"en_AU", "en_GB", "sk_SK"}},
        // Languages without a dictionary are left out, Slovak too.
        {{.lang = "fi_FI.UTF-8"}, installed, {"sk_SK"}},
        {{.lang = "en_US.UTF-8"}, {"en_US"}, {"en_US"}},
        {{.lang = "sk_SK.UTF-8"}, {}, {}},
        {{.lang = "sk_SK.UTF-8"}, {"sk"}, {"sk"}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(spelling_dictionaries(cases[i].locale, cases[i].installed), cases[i].dictionaries)
            << "case " << i;
    }
}

}  // namespace
}  // namespace shell
