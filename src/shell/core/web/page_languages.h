// The languages a web view offers pages and checks spelling in, chosen from
// the user's locale the same way on every platform. The service is Slovak:
// a locale that names no language (C, POSIX) gets Slovak, and spelling is
// always checked in Slovak too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The locale as the environment gives it; empty where a variable is unset.
struct LocaleEnvironment {
    std::string_view language;  // LANGUAGE: a list of locales separated by ':'
    std::string_view lc_all;
    std::string_view lc_messages;
    std::string_view lang;
};

struct PageLanguages {
    // For Accept-Language and the page's navigator.languages, most wanted
    // first: "sk-SK", "sk", "en-US", "en".
    std::vector<std::string> preferred;
    // Spelling dictionaries in locale form: "en_US", "en", "sk". The engine
    // uses those that are installed and skips the rest.
    std::vector<std::string> spelling;
};

PageLanguages page_languages(const LocaleEnvironment& locale);

}  // namespace shell
