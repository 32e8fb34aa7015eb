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

// For Accept-Language and the page's navigator.languages, most wanted first:
// "sk-SK", "sk", "en-US", "en"; each language's bare code after its last
// regional form.
std::vector<std::string> preferred_languages(const LocaleEnvironment& locale);

// Of the installed dictionaries (tags as "sk_SK", "en_US"), those of the
// user's languages and Slovak, in that order: the one of the language's
// region, else the language's own ("sk_SK" for sk, "de_DE" for de), else its
// first. One per language.
std::vector<std::string> spelling_dictionaries(const LocaleEnvironment& locale,
                                               const std::vector<std::string>& installed);

}  // namespace shell
