#pragma once
// The game scene's static texts: when the scene starts each one is set from texts.json in the
// language of SaveAndLoad::languageNum; for Chinese all of them first get the font with the Han
// glyphs.
#include <array>
#include <string>

#include "platform/core/Engine.h"

namespace qv {

class Text;

class Translate : public Component {
    QV_COMPONENT(Translate)
  public:
    static constexpr int kTextCount = 19;
    // The keys of the texts in texts.json, in field order (each the name of its field).
    static const std::array<const char*, kTextCount>& Keys();

    CompRef<Text> tapToStartText;
    QV_FIELD(tapToStartText);
    CompRef<Text> settingTitleText;
    QV_FIELD(settingTitleText);
    CompRef<Text> giveUpText;
    QV_FIELD(giveUpText);
    CompRef<Text> resumeText;
    QV_FIELD(resumeText);
    CompRef<Text> resultTitleText;
    QV_FIELD(resultTitleText);
    CompRef<Text> bestRecordText;
    QV_FIELD(bestRecordText);
    CompRef<Text> equippmentUnlockText;
    QV_FIELD(equippmentUnlockText);
    CompRef<Text> distanceText;
    QV_FIELD(distanceText);
    CompRef<Text> nextLevelText;
    QV_FIELD(nextLevelText);
    CompRef<Text> goldText;
    QV_FIELD(goldText);
    CompRef<Text> labText;
    QV_FIELD(labText);
    CompRef<Text> rankText;
    QV_FIELD(rankText);
    CompRef<Text> foundBoxText;
    QV_FIELD(foundBoxText);
    CompRef<Text> foundBoxExplanationText;
    QV_FIELD(foundBoxExplanationText);
    CompRef<Text> yesText;
    QV_FIELD(yesText);
    CompRef<Text> noText;
    QV_FIELD(noText);
    CompRef<Text> quitGameText;
    QV_FIELD(quitGameText);
    CompRef<Text> yesQuit;
    QV_FIELD(yesQuit);
    CompRef<Text> noQuit;
    QV_FIELD(noQuit);
    FontRef arialFont{"arialFont"};
    QV_FIELD(arialFont);

    void Start() override;
    // Sets the nineteen texts for a language index (any value but 1, 2 and 3 reads English).
    void SetTexts(int languageNum);

    // The nineteen elements in field order.
    std::array<Text*, kTextCount> Elements() const;
};

// A static text of a scene or template that is not one of Translate's: the element's text in
// four languages, set when it is first shown. A language with no text of its own (an empty
// field) shows the English one in the element's own font; Chinese gets the font `arialFont`.
class StaticText : public Component {
    QV_COMPONENT(StaticText)
  public:
    std::string engText;
    QV_FIELD(engText);
    std::string korText;
    QV_FIELD(korText);
    std::string romText;
    QV_FIELD(romText);
    std::string chsText;
    QV_FIELD(chsText);
    FontRef arialFont{"arialFont"};
    QV_FIELD(arialFont);

    void Start() override;
    void SetText(int languageNum);
    // The text a language index shows, after the fallback to English.
    const std::string& TextFor(int languageNum) const;
};

}  // namespace qv
