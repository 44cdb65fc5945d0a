// The interface language on the desktop: Chinese by default, --language over the settings file,
// and a choice made in the settings panel kept in settings.json across a restart (the save string
// and the preference keys do not hold it).
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Program.h"
#include "platform/core/Engine.h"
#include "platform/services/LanguageSetting.h"
#include "support/TempFolder.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class LanguageChoice : public ::testing::Test {
  protected:
    // Runs a script on the save folder, with extra options; the exit code.
    int Run(const std::string& script, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {
            "--headless", "--data", QV_SOURCE_DATA_DIR, "--save-dir", save.path().string(), "--script", "-"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::istringstream in(script);
        out.str("");
        err.str("");
        return RunProgram(args, in, out, err);
    }
    Json Settings() const { return ParseJsonFile(save.path() / "settings.json"); }

    test::TempFolder save;
    std::ostringstream out, err;
};

// Opens the settings panel in the lobby of a first sitting (the title panel is up).
const char* const kToSettings =
    "set DataManager DataManager.tutorial [true, true]\n"
    "click Canvas/StartButton\n"
    "frames 2\n"
    "click Canvas/TitlePanel\n"
    "wait 1\n"
    "click Canvas/TopRight/SettingsButton\n"
    "frames 2\n";

TEST_F(LanguageChoice, ChineseWhenNothingWasEverChosen) {
    ASSERT_EQ(Run("expect-static SaveAndLoad.languageNum == 3\n"), 0) << err.str();
    EXPECT_FALSE(fs::exists(save.path() / "settings.json"));
}

TEST_F(LanguageChoice, TheCommandLineGoesOverTheFileAndThePanelsChoiceOutlivesARestart) {
    {
        std::ofstream f(save.path() / "settings.json");
        f << R"({"playerName": "Tester", "language": "rom"})";
    }
    // Given on the command line: used, remembered, and used again after a restart.
    ASSERT_EQ(Run("expect-static SaveAndLoad.languageNum == 1\n"
                  "restart-app\n"
                  "expect-static SaveAndLoad.languageNum == 1\n",
                  {"--language", "kor"}),
              0)
        << err.str();
    EXPECT_EQ(Settings()["language"], "kor");
    EXPECT_EQ(Settings()["playerName"], "Tester");

    // Without it the file's choice holds; the settings panel's row changes it: the scene comes
    // back in the new language with the panel open, and so does the next start.
    ASSERT_EQ(Run(std::string("expect-static SaveAndLoad.languageNum == 1\n") + kToSettings +
                  "click Canvas/SettingPanel/Frame/Language/Rom\n"
                  "frames 3\n"
                  "expect-static SaveAndLoad.languageNum == 2\n"
                  "expect Canvas/SettingPanel GameObject.activeSelf == true\n"
                  "expect Canvas/SettingPanel/Frame/Title Text.text == \"SETĂRI\"\n"
                  "expect Canvas/SettingPanel/Frame/Music/Label Text.text == \"Muzică\"\n"
                  "expect Canvas/SettingPanel/Frame/Language/Rom Image.sprite == \"ui_button_green\"\n"
                  "expect Canvas/SettingPanel/Frame/Language/Kor Image.sprite == \"ui_button_grey\"\n"
                  "restart-app\n"
                  "expect-static SaveAndLoad.languageNum == 2\n"),
              0)
        << err.str() << out.str();
    EXPECT_EQ(Settings()["language"], "rom");
    EXPECT_EQ(Settings()["playerName"], "Tester");

    ASSERT_EQ(Run("expect-static SaveAndLoad.languageNum == 0\n", {"--language=eng"}), 0) << err.str();
    EXPECT_EQ(Settings()["language"], "eng");
}

// A settings file naming no language the game knows is read as no choice (Chinese), with a line
// in the log, and the file is left for the player to see.
TEST_F(LanguageChoice, AnUnknownLanguageInTheFileReadsAsTheDefault) {
    {
        std::ofstream f(save.path() / "settings.json");
        f << R"({"language": "klingon"})";
    }
    ASSERT_EQ(Run("expect-static SaveAndLoad.languageNum == 3\nexpect-log unknown language\n"), 0)
        << err.str() << out.str();
    EXPECT_EQ(Settings()["language"], "klingon");
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// The system's or the browser's list of preferred languages picks the first one the game has.
TEST(LanguageFromLocales, TheFirstLanguageOfTheListThatTheGameHasWins) {
    struct Case {
        std::vector<std::string> locales;
        std::optional<int> language;
    };
    const Case cases[] = {
        {{"ko-KR", "en-US"}, 1},
        {{"de-DE", "fr", "ro-RO", "zh-CN"}, 2},
        {{"zh-Hans-CN"}, 3},
        {{"en_GB.UTF-8"}, 0},
        {{"EN"}, 0},
        {{"zh_TW:en"}, 3},  // one entry: only its own primary tag counts
        {{"de", "ja"}, std::nullopt},
        {{}, std::nullopt},
        {{"", "-", "kor"}, std::nullopt},  // a three-letter code is no primary tag the game knows
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& l : c.locales) shown += l + " ";
        EXPECT_EQ(LanguageFromLocales(c.locales), c.language) << shown;
    }
}

}  // namespace
// The system's name for a language: the four by their language part, whatever the territory,
// script, encoding or modifier; anything else (and "C") is none, so the default holds.
TEST(LanguageFromLocale, TakesTheLanguagePartOfALocaleOrTag) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"en_US.UTF-8", 0}, {"en", 0},          {"ko_KR.UTF-8", 1}, {"ko-KR", 1},   {"ro_RO", 2},
        {"RO", 2},          {"zh_CN.UTF-8", 3}, {"zh-Hans-CN", 3},  {"zh_TW@x", 3}, {"de_DE.UTF-8", {}},
        {"C", {}},          {"C.UTF-8", {}},    {"POSIX", {}},      {"", {}},       {"eng", {}}};
    for (const auto& [locale, language] : cases) EXPECT_EQ(LanguageFromLocale(locale), language) << locale;
    EXPECT_EQ(LanguageFromPreferences({"de-DE", "fr", "ro-RO", "en"}), 2);
    EXPECT_EQ(LanguageFromPreferences({"de-DE", "fr"}), std::nullopt);
}
}  // namespace qv
