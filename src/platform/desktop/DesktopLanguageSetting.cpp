/*
 * Settles which language index is in force: one given to the constructor wins and the settings
 * file is then not read, otherwise the stored code is looked up, and a missing or unknown code
 * leaves the choice empty.
 */
#include "platform/desktop/DesktopLanguageSetting.h"

#include <string>

namespace qv {

DesktopLanguageSetting::DesktopLanguageSetting(std::filesystem::path saveDir, std::optional<int> given,
                                               DesktopSettings::LogFn log)
    : saveDir_(std::move(saveDir)), chosen_(given), log_(std::move(log)) {
    if (chosen_) return;
    const DesktopSettings settings = DesktopSettings::Load(saveDir_, log_);
    if (auto code = settings.GetString(kKey)) {
        chosen_ = LanguageFromCode(*code);
        if (!chosen_ && log_)
            log_("desktop settings: unknown language \"" + *code + "\"; the default is used");
    }
}

void DesktopLanguageSetting::Choose(int language) {
    if (language < 0 || language >= kLanguageCount) return;
    chosen_ = language;
    Store(saveDir_, language, log_);
}

bool DesktopLanguageSetting::Store(const std::filesystem::path& saveDir, int language,
                                   const DesktopSettings::LogFn& log) {
    DesktopSettings settings = DesktopSettings::Load(saveDir, log);
    // A missing key compares unequal to the code, so it is written; a matching one spares the file
    // a rewrite.
    if (settings.GetString(kKey) == LanguageCode(language)) return true;
    settings.Set(kKey, LanguageCode(language));
    return settings.Save(log);
}

}  // namespace qv
