/*
 * Turns language codes, locale names and the process environment into an index into
 * kLanguageCodes, with nullopt for a language the game lacks. Two routes lead there:
 * LocaleFromEnvironment gives one locale for LanguageFromLocale or LanguageFromPreferences, while
 * LocalesFromEnvironment gives an ordered list for LanguageFromLocales. On both, the first
 * supported entry wins.
 */
#include "platform/services/LanguageSetting.h"

#include <cctype>
#include <cstdlib>

namespace qv {

std::optional<int> LanguageFromCode(std::string_view code) {
    for (int i = 0; i < kLanguageCount; ++i)
        if (code == kLanguageCodes[i]) return i;
    return std::nullopt;
}

std::optional<int> LanguageFromLocale(std::string_view locale) {
    // The language part ends at the territory, script, encoding or modifier.
    const std::size_t end = locale.find_first_of("_-.@");
    // With no separator, end is npos and substr takes the whole text, so "ro" works as well as
    // "ro_RO".
    std::string language(locale.substr(0, end));
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (language == "en") return 0;
    if (language == "ko") return 1;
    if (language == "ro") return 2;
    if (language == "zh") return 3;
    return std::nullopt;
}

std::optional<int> LanguageFromPreferences(const std::vector<std::string>& preferences) {
    for (const std::string& p : preferences)
        if (auto language = LanguageFromLocale(p)) return language;
    return std::nullopt;
}

std::string LocaleFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return "";
}

const char* LanguageCode(int language) {
    return language >= 0 && language < kLanguageCount ? kLanguageCodes[language] : kLanguageCodes[0];
}

std::optional<int> LanguageFromLocales(const std::vector<std::string>& locales) {
    // Primary tags of the languages the game has, in its own order.
    static const char* const kTags[kLanguageCount] = {"en", "ko", "ro", "zh"};
    for (const std::string& locale : locales) {
        std::string tag;
        for (char c : locale) {
            // Stops at the first non-letter, whatever it is: "zh-Hans" gives "zh", and "en1" gives
            // "en", which LanguageFromLocale would not match.
            if (!std::isalpha(static_cast<unsigned char>(c))) break;
            tag += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        for (int i = 0; i < kLanguageCount; ++i)
            if (tag == kTags[i]) return i;
    }
    return std::nullopt;
}

std::vector<std::string> LocalesFromEnvironment() {
    std::vector<std::string> out;
    if (const char* list = std::getenv("LANGUAGE")) {
        std::string item;
        // No loop condition, because the terminator must also flush the last item. Empty items are
        // dropped: "ko::en" gives "ko" and "en".
        for (const char* p = list;; ++p) {
            if (*p == ':' || *p == '\0') {
                if (!item.empty()) out.push_back(item);
                item.clear();
                if (*p == '\0') break;
            } else {
                item += *p;
            }
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        // The prefix test also drops forms such as "C.UTF-8". The same locale in two variables is
        // listed twice, which cannot change the first match.
        if (v && *v && std::string(v) != "C" && std::string(v).rfind("C.", 0) != 0 &&
            std::string(v) != "POSIX")
            out.push_back(v);
    }
    return out;
}

}  // namespace qv
