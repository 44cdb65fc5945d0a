#pragma once
// The player's choice of interface language, where the platform offers one (a desktop settings
// file, a command-line option). The game reads it once when its profile has loaded and tells it
// when the player picks another language in the settings panel.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The language codes of the data files, by language index: 0 English, 1 Korean, 2 Romanian,
// 3 Chinese (simplified).
inline constexpr const char* kLanguageCodes[] = {"eng", "kor", "rom", "chs"};
inline constexpr int kLanguageCount = 4;

// The index of a code ("eng", "kor", "rom", "chs"), or nothing for any other text.
std::optional<int> LanguageFromCode(std::string_view code);
// The code of an index; English for an index out of range.
const char* LanguageCode(int language);
// The game's language for a player's list of preferred languages, most preferred first, as a
// system or a browser gives them ("ko-KR", "en_GB.UTF-8", "zh-Hans", "ro"): the first one the game
// has, by its primary tag; nothing when it has none of them.
std::optional<int> LanguageFromLocales(const std::vector<std::string>& locales);
// The system's list from the environment: LANGUAGE (colon-separated), then LC_ALL, LC_MESSAGES
// and LANG ("C" and "POSIX" name no language).
std::vector<std::string> LocalesFromEnvironment();

// The player's language as the system names it: a POSIX locale ("ko_KR.UTF-8", "ro_RO", "zh_CN")
// or a browser's language tag ("en-GB", "zh-Hans-CN"), by its language part; nothing for any other
// language and for "C" or "POSIX".
std::optional<int> LanguageFromLocale(std::string_view locale);
// The first guess at a new player's language from the system's list of preferences, most preferred
// first (the browser's navigator.languages; on the desktop the one locale in force): the first entry
// that is one of the four, or nothing (the game's default, Chinese, then holds).
std::optional<int> LanguageFromPreferences(const std::vector<std::string>& preferences);
// The desktop's locale for messages, as the C library picks it: LC_ALL, else LC_MESSAGES, else LANG
// (the first one set and not empty). Empty when none is set.
std::string LocaleFromEnvironment();

class LanguageSetting {
  public:
    virtual ~LanguageSetting() = default;
    // The language chosen, or nothing when none was ever chosen (the game's default then holds).
    virtual std::optional<int> Chosen() const = 0;
    // Remembers a new choice.
    virtual void Choose(int language) = 0;
};

// A choice held in memory only (tests, and platforms with nowhere to keep it).
class MemoryLanguageSetting : public LanguageSetting {
  public:
    explicit MemoryLanguageSetting(std::optional<int> chosen = std::nullopt) : chosen_(chosen) {}
    std::optional<int> Chosen() const override { return chosen_; }
    void Choose(int language) override { chosen_ = language; }

  private:
    std::optional<int> chosen_;
};

}  // namespace qv
