#pragma once
// The interface language on the desktop: the key "language" of the save folder's settings file
// ("eng", "kor", "rom" or "chs"), which the settings panel's language row writes. A language given
// on the command line goes over the file for the program it starts.
#include <filesystem>
#include <optional>

#include "platform/desktop/DesktopSettings.h"
#include "platform/services/LanguageSetting.h"

namespace qv {

class DesktopLanguageSetting : public LanguageSetting {
  public:
    static constexpr const char* kKey = "language";

    DesktopLanguageSetting(std::filesystem::path saveDir, std::optional<int> given,
                           DesktopSettings::LogFn log = {});
    std::optional<int> Chosen() const override { return chosen_; }
    // Writes the choice to the settings file (other keys kept); a failed write is logged and the
    // choice still holds for this sitting.
    void Choose(int language) override;

    // Stores a language in the settings file of a save folder; false (logged) when it cannot.
    static bool Store(const std::filesystem::path& saveDir, int language, const DesktopSettings::LogFn& log);

  private:
    std::filesystem::path saveDir_;
    std::optional<int> chosen_;
    DesktopSettings::LogFn log_;
};

}  // namespace qv
