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

}  // namespace qv
