#include "platform/services/LanguageSetting.h"

namespace qv {

std::optional<int> LanguageFromCode(std::string_view code) {
    for (int i = 0; i < kLanguageCount; ++i)
        if (code == kLanguageCodes[i]) return i;
    return std::nullopt;
}

const char* LanguageCode(int language) {
    return language >= 0 && language < kLanguageCount ? kLanguageCodes[language] : kLanguageCodes[0];
}

}  // namespace qv
