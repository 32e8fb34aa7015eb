/*
 * Turns the locale variables into language tags for web pages and a choice among the installed
 * spelling dictionaries. Both public functions start from user_languages, which parses the locale
 * names into code and region pairs without duplicates, in the user's order. They treat an empty
 * list differently: preferred_languages then offers Slovak alone, while spelling_dictionaries adds
 * Slovak whenever the list lacks it. Installed dictionary names pass through the same parser, so
 * both sides compare in one form.
 */
#include "shell/core/web/page_languages.h"

#include <algorithm>
#include <optional>

#include "shell/core/parse/ascii_case.h"

namespace shell {

namespace {

constexpr std::string_view kServiceLanguage = "sk";

struct Language {
    std::string code;    // "sk"
    std::string region;  // "SK", or empty
    bool operator==(const Language&) const = default;
};

std::string uppercase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

bool all_letters(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// "sk_SK.UTF-8@euro" → sk, SK. C, POSIX and what is no locale name give nothing.
std::optional<Language> language_of(std::string_view locale) {
    // The encoding and modifier go first, so that only code and region are measured below. Without
    // '.' or '@' the search gives npos and the whole name stays.
    locale = locale.substr(0, locale.find_first_of(".@"));
    const auto separator = locale.find('_');
    const std::string_view code = locale.substr(0, separator);
    const std::string_view region =
        separator == std::string_view::npos ? std::string_view{} : locale.substr(separator + 1);
    if (code.size() < 2 || code.size() > 3 || !all_letters(code)) return std::nullopt;
    // A separator demands a two-letter region: "sk" passes, but "sk_" and "zh_Hant" are dropped
    // whole instead of being cut down to their code.
    if (separator != std::string_view::npos && (region.size() != 2 || !all_letters(region))) {
        return std::nullopt;
    }
    return Language{ascii_lowercase(code), uppercase(region)};
}

bool names_no_language(std::string_view locale) {
    locale = locale.substr(0, locale.find_first_of(".@"));
    return locale == "C" || locale == "POSIX";
}

// What glibc translates messages into: LANGUAGE's list, unless the locale in
// force for messages is C or POSIX, where LANGUAGE is ignored.
std::vector<Language> user_languages(const LocaleEnvironment& locale) {
    // The first variable that is not empty wins, in the order LC_ALL, LC_MESSAGES, LANG. It
    // decides whether LANGUAGE counts at all, so this must come before the list is read.
    std::string_view messages = locale.lc_all;
    if (messages.empty()) messages = locale.lc_messages;
    if (messages.empty()) messages = locale.lang;
    if (messages.empty() || names_no_language(messages)) return {};

    std::vector<Language> languages;
    auto add = [&](std::string_view name) {
        const auto language = language_of(name);
        if (language &&
            std::find(languages.begin(), languages.end(), *language) == languages.end()) {
            languages.push_back(*language);
        }
    };
    // With "sk_SK::en" the empty middle entry reaches add, which drops it as no locale name. After
    // the last colon-free entry, rest becomes empty and the loop ends.
    for (std::string_view rest = locale.language; !rest.empty();) {
        const auto colon = rest.find(':');
        add(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
    // The messages locale only stands in when LANGUAGE gave nothing usable. It may fail to parse
    // as well, so callers must still expect an empty list.
    if (languages.empty()) add(messages);
    return languages;
}

bool has_language(const std::vector<Language>& languages, std::string_view code) {
    return std::any_of(languages.begin(), languages.end(),
                       [code](const Language& language) { return language.code == code; });
}

std::string tag(const Language& language, char separator) {
    return language.region.empty() ? language.code : language.code + separator + language.region;
}

// The region's dictionary, else the one of the language's own region
// ("sk_SK" for sk), the bare language's, or any of the language.
const Language* dictionary_for(const Language& language,
                               const std::vector<Language>& dictionaries) {
    // For a bare language the first candidate is already the empty region, so a plain "de"
    // dictionary is taken before "de_DE".
    for (const std::string& region : {language.region, uppercase(language.code), std::string()}) {
        const auto found =
            std::find(dictionaries.begin(), dictionaries.end(), Language{language.code, region});
        // The pointer leads into the caller's vector and holds only while that vector is
        // unchanged.
        if (found != dictionaries.end()) return &*found;
    }
    // With only "en_US" installed, a wish for en_GB fails on GB, EN and the empty region, and ends
    // here with en_US.
    const auto any =
        std::find_if(dictionaries.begin(), dictionaries.end(),
                     [&](const Language& other) { return other.code == language.code; });
    return any != dictionaries.end() ? &*any : nullptr;
}

}  // namespace

std::vector<std::string> preferred_languages(const LocaleEnvironment& locale) {
    const std::vector<Language> languages = user_languages(locale);
    if (languages.empty()) return {std::string(kServiceLanguage)};
    std::vector<std::string> tags;
    auto add = [&tags](std::string tag) {
        if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(std::move(tag));
    };
    for (std::size_t i = 0; i < languages.size(); ++i) {
        add(tag(languages[i], '-'));
        const std::vector<Language> later(languages.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                          languages.end());
        // The bare code waits until no later entry shares it: "en_US:en_GB:sk" gives en-US, en-GB,
        // en, sk. Added earlier, plain "en" would rank above en-GB.
        if (!has_language(later, languages[i].code)) add(languages[i].code);
    }
    return tags;
}

std::vector<std::string> spelling_dictionaries(const LocaleEnvironment& locale,
                                               const std::vector<std::string>& installed) {
    std::vector<Language> wanted = user_languages(locale);
    if (!has_language(wanted, kServiceLanguage)) {
        // Slovak goes last and without a region, so the user's own languages keep their precedence
        // and any Slovak dictionary already chosen satisfies it.
        wanted.push_back({std::string(kServiceLanguage), {}});
    }
    std::vector<Language> dictionaries;
    for (const std::string& name : installed) {
        if (auto dictionary = language_of(name)) dictionaries.push_back(std::move(*dictionary));
    }
    std::vector<Language> chosen;
    for (const Language& language : wanted) {
        // A bare language is content with any region's dictionary chosen before.
        if (language.region.empty() && has_language(chosen, language.code)) continue;
        const Language* dictionary = dictionary_for(language, dictionaries);
        // Two regions can fall back to the same dictionary, as en_GB and en_AU do when only en_US
        // is installed; it is listed once.
        if (dictionary != nullptr &&
            std::find(chosen.begin(), chosen.end(), *dictionary) == chosen.end()) {
            chosen.push_back(*dictionary);
        }
    }
    std::vector<std::string> names;
    for (const Language& dictionary : chosen) names.push_back(tag(dictionary, '_'));
    return names;
}

}  // namespace shell
