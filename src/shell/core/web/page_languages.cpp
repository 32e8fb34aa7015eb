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

bool all_letters(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// "sk_SK.UTF-8@euro" → sk, SK. C, POSIX and what is no locale name give nothing.
std::optional<Language> language_of(std::string_view locale) {
    locale = locale.substr(0, locale.find_first_of(".@"));
    const auto separator = locale.find('_');
    const std::string_view code = locale.substr(0, separator);
    const std::string_view region =
        separator == std::string_view::npos ? std::string_view{} : locale.substr(separator + 1);
    if (code.size() < 2 || code.size() > 3 || !all_letters(code)) return std::nullopt;
    if (separator != std::string_view::npos && (region.size() != 2 || !all_letters(region))) {
        return std::nullopt;
    }
    Language language{ascii_lowercase(code), std::string(region)};
    for (char& c : language.region) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return language;
}

bool names_no_language(std::string_view locale) {
    locale = locale.substr(0, locale.find_first_of(".@"));
    return locale == "C" || locale == "POSIX";
}

// What glibc translates messages into: LANGUAGE's list, unless the locale in
// force for messages is C or POSIX, where LANGUAGE is ignored.
std::vector<Language> user_languages(const LocaleEnvironment& locale) {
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
    for (std::string_view rest = locale.language; !rest.empty();) {
        const auto colon = rest.find(':');
        add(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
    if (languages.empty()) add(messages);
    return languages;
}

// Each language as the separator spells it, and after a language's last
// regional form its bare code, so that a page or dictionary for the
// language alone still matches.
std::vector<std::string> spelled(const std::vector<Language>& languages, char separator) {
    std::vector<std::string> tags;
    auto add = [&tags](std::string tag) {
        if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(std::move(tag));
    };
    for (std::size_t i = 0; i < languages.size(); ++i) {
        const Language& language = languages[i];
        if (language.region.empty()) {
            add(language.code);
            continue;
        }
        add(language.code + separator + language.region);
        const bool last_of_its_code =
            std::none_of(languages.begin() + static_cast<std::ptrdiff_t>(i) + 1, languages.end(),
                         [&](const Language& later) { return later.code == language.code; });
        if (last_of_its_code) add(language.code);
    }
    return tags;
}

}  // namespace

PageLanguages page_languages(const LocaleEnvironment& locale) {
    std::vector<Language> languages = user_languages(locale);
    PageLanguages chosen;
    chosen.preferred = languages.empty() ? std::vector<std::string>{std::string(kServiceLanguage)}
                                         : spelled(languages, '-');
    const bool has_service_language =
        std::any_of(languages.begin(), languages.end(),
                    [](const Language& language) { return language.code == kServiceLanguage; });
    if (!has_service_language) languages.push_back({std::string(kServiceLanguage), {}});
    chosen.spelling = spelled(languages, '_');
    return chosen;
}

}  // namespace shell
