/*
 * Builds the field tables through which the configuration and its nested records are read. Its two
 * lookups pick a text by language number, falling back to English, and a reward's line by name,
 * giving null for an unknown name.
 */
#include "platform/desktop/DesktopHostConfig.h"

#include "platform/core/Engine.h"
#include "platform/core/RecordFile.h"

namespace qv {

QV_DEFINE_FIELDS(DesktopHostConfig);
QV_DEFINE_FIELDS(DesktopHostConfig::LanguageTexts);
QV_DEFINE_FIELDS(DesktopHostConfig::PanelAnswers);
QV_DEFINE_FIELDS(DesktopHostConfig::PanelPages);
QV_DEFINE_FIELDS(DesktopHostConfig::Sponsor);
QV_DEFINE_FIELDS(DesktopHostConfig::BreakTexts);
QV_DEFINE_FIELDS(DesktopHostConfig::Rewards);
QV_DEFINE_FIELDS(DesktopHostConfig::Fill);

// Numbers follow the array's order: 2 gives rom, while -1 or 4 gives eng. The reference points
// into this object, so it must not outlive it.
const std::string& DesktopHostConfig::LanguageTexts::In(int language) const {
    const std::string* byLanguage[] = {&eng, &kor, &rom, &chs};
    const std::string& t = language >= 0 && language <= 3 ? *byLanguage[language] : eng;
    return t.empty() ? eng : t;
}

// The match is exact, case included. A new reward needs its member, its field line and a row here.
const DesktopHostConfig::LanguageTexts* DesktopHostConfig::Rewards::Of(const std::string& reward) const {
    const std::pair<const char*, const LanguageTexts*> all[] = {
        {"ShowVideo_GetX2Money", &ShowVideo_GetX2Money},
        {"ShowVideo_GetBox", &ShowVideo_GetBox},
        {"ShowVideo_GetMoney", &ShowVideo_GetMoney},
        {"doubleGold", &doubleGold},
        {"supplyBox", &supplyBox},
        {"foundBoxes", &foundBoxes}};
    for (const auto& [name, found] : all)
        if (reward == name) return found;
    return nullptr;
}

DesktopHostConfig DesktopHostConfig::Read(const std::filesystem::path& file) {
    return ReadRecordFile<DesktopHostConfig>(file);
}

}  // namespace qv
