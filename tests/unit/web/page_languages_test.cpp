#include "shell/core/web/page_languages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

using Tags = std::vector<std::string>;

TEST(PageLanguages, FollowTheLocaleAndAlwaysSpellSlovak) {
    const struct {
        LocaleEnvironment locale;
        Tags preferred;
        Tags spelling;
    } cases[] = {
        // No language named: the service's.
        {{}, {"sk"}, {"sk"}},
        {{.lang = "C.UTF-8"}, {"sk"}, {"sk"}},
        {{.lang = "POSIX"}, {"sk"}, {"sk"}},
        // LANGUAGE counts for nothing under the C locale.
        {{.language = "de_DE", .lang = "C.UTF-8"}, {"sk"}, {"sk"}},
        {{.lang = "sk_SK.UTF-8"}, {"sk-SK", "sk"}, {"sk_SK", "sk"}},
        {{.lang = "en_US.UTF-8"}, {"en-US", "en"}, {"en_US", "en", "sk"}},
        {{.lang = "cs_CZ.ISO-8859-2@euro"}, {"cs-CZ", "cs"}, {"cs_CZ", "cs", "sk"}},
        {{.lang = "en"}, {"en"}, {"en", "sk"}},
        // LC_ALL over LC_MESSAGES over LANG.
        {{.lc_all = "hu_HU.UTF-8", .lc_messages = "de_DE", .lang = "en_US"},
         {"hu-HU", "hu"},
         {"hu_HU", "hu", "sk"}},
        {{.lc_messages = "de_AT.UTF-8", .lang = "en_US"}, {"de-AT", "de"}, {"de_AT", "de", "sk"}},
        {{.lc_all = "C", .lang = "en_US.UTF-8"}, {"sk"}, {"sk"}},
        // LANGUAGE's list, in order; the bare language after its last regional form.
        {{.language = "en_GB:en_US:sk", .lang = "en_GB.UTF-8"},
         {"en-GB", "en-US", "en", "sk"},
         {"en_GB", "en_US", "en", "sk"}},
        {{.language = "sk:cs_CZ", .lang = "sk_SK.UTF-8"},
         {"sk", "cs-CZ", "cs"},
         {"sk", "cs_CZ", "cs"}},
        // What names no language is passed over; nothing usable falls back to the locale.
        {{.language = "C:x:toolong_XX:de_DEU:fr_FR", .lang = "de_DE.UTF-8"},
         {"fr-FR", "fr"},
         {"fr_FR", "fr", "sk"}},
        {{.language = "::", .lang = "pl_PL.UTF-8"}, {"pl-PL", "pl"}, {"pl_PL", "pl", "sk"}},
        {{.language = "EN_us"}, {"sk"}, {"sk"}},
        {{.language = "EN_us", .lang = "en_US"}, {"en-US", "en"}, {"en_US", "en", "sk"}},
        {{.language = "en_US:en_US", .lang = "en_US"}, {"en-US", "en"}, {"en_US", "en", "sk"}},
        {{.lang = "1_2"}, {"sk"}, {"sk"}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const PageLanguages chosen = page_languages(cases[i].locale);
        EXPECT_EQ(chosen.preferred, cases[i].preferred) << "case " << i;
        EXPECT_EQ(chosen.spelling, cases[i].spelling) << "case " << i;
    }
}

}  // namespace
}  // namespace shell
