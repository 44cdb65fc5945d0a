// The game scene's static texts follow the language index when the scene starts: the nineteen of
// Translate word for word as data/texts.json lists them, Chinese in the font with the Han glyphs,
// and a static text with no version in a language showing the English one in its own font.
#include "presentation/Translate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/JsonCodec.h"
#include "platform/ui/Text.h"
#include "support/SceneFixture.h"

namespace qv::testing {
namespace {

using StaticTexts = SceneFixture;

const char* const kNames[Translate::kTextCount] = {"tapToStartText",
                                                   "settingTitleText",
                                                   "giveUpText",
                                                   "resumeText",
                                                   "resultTitleText",
                                                   "bestRecordText",
                                                   "equippmentUnlockText",
                                                   "distanceText",
                                                   "nextLevelText",
                                                   "goldText",
                                                   "labText",
                                                   "rankText",
                                                   "foundBoxText",
                                                   "foundBoxExplanationText",
                                                   "yesText",
                                                   "noText",
                                                   "quitGameText",
                                                   "yesQuit",
                                                   "noQuit"};

Json TextsFile() { return ParseJsonFile(std::filesystem::path(QV_SOURCE_DATA_DIR) / "texts.json")["texts"]; }

class StaticTextsInLanguage : public SceneFixture, public ::testing::WithParamInterface<int> {
  protected:
    // Loads the game scene and lets it start in a language.
    void StartIn(int language) {
        engine->LoadSceneNow(1);
        SaveAndLoad::languageNum = language;
        Step();
    }
};

TEST_P(StaticTextsInLanguage, TheNineteenAreSetWithTheChineseFontOnlyForChinese) {
    const int language = GetParam();
    const char* const column = language == 1 ? "kor" : language == 2 ? "rom" : language == 3 ? "chs" : "eng";
    StartIn(language);
    const Translate& tr = Get<Translate>("Translate");
    const Json texts = TextsFile();
    const auto elements = tr.Elements();
    for (int i = 0; i < Translate::kTextCount; ++i) {
        SCOPED_TRACE(kNames[i]);
        const Json& entry = texts[kNames[i]];
        Text* t = elements[static_cast<std::size_t>(i)];
        ASSERT_NE(t, nullptr);
        // The element is the one the texts file says the text is shown at.
        EXPECT_EQ(t->gameObject()->Path(), entry["shownAt"][0].get<std::string>());
        EXPECT_EQ(t->text, entry[column].get<std::string>());
        EXPECT_EQ(t->font.name, language == 3 ? "arialFont" : "");
    }
}

// 0, 4 and -1 all read English, with every element's own font.
INSTANTIATE_TEST_SUITE_P(EveryIndex, StaticTextsInLanguage, ::testing::Values(0, 1, 2, 3, 4, -1));

TEST_F(StaticTexts, AStaticTextWithoutAVersionFallsBackToEnglishInItsOwnFont) {
    engine->LoadSceneNow(1);
    Step();
    GameObject* go = engine->CreateObject("Label", Path("Canvas"));
    Text* text = go->AddComponent<Text>();
    StaticText* st = go->AddComponent<StaticText>();
    text->font = FontRef("mainFont");
    st->engText = "Language";
    st->korText = "언어";
    struct Case {
        int language;
        const char* text;
        const char* font;
    } cases[] = {{3, "Language", "mainFont"},
                 {2, "Language", "mainFont"},
                 {1, "언어", "mainFont"},
                 {0, "Language", "mainFont"},
                 {7, "Language", "mainFont"}};
    for (const Case& c : cases) {
        st->SetText(c.language);
        EXPECT_EQ(text->text, c.text) << c.language;
        EXPECT_EQ(text->font.name, c.font) << c.language;
    }
    st->chsText = "语言";
    st->SetText(3);
    EXPECT_EQ(text->text, "语言");
    EXPECT_EQ(text->font.name, "arialFont");
}

// Every static text of both scenes (and the templates they hold) is set in the scene's language
// when it is first shown, not left as the scene data's English.
TEST_F(StaticTexts, TheOtherStaticTextsFollowTheLanguageInBothScenes) {
    for (int scene : {0, 1}) {
        SCOPED_TRACE(scene);
        TearDown();
        SetUp();
        engine->LoadSceneNow(scene);
        SaveAndLoad::languageNum = 1;
        Step();
        const auto all = Path("Canvas")->GetComponentsInChildren<StaticText>(true);
        ASSERT_FALSE(all.empty());
        for (StaticText* st : all) {
            st->gameObject()->SetActive(true);
            for (GameObject* up = st->gameObject()->transform.parentObject(); up;
                 up = up->transform.parentObject())
                up->SetActive(true);
        }
        Step();
        for (StaticText* st : all) {
            EXPECT_FALSE(st->korText.empty()) << st->gameObject()->Path();
            EXPECT_EQ(st->GetComponent<Text>()->text, st->korText) << st->gameObject()->Path();
        }
    }
}

}  // namespace
}  // namespace qv::testing
