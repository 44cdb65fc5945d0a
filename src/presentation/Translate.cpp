/*
 * Fills text elements when their component starts. Translate pairs two parallel lists by index,
 * Keys and Elements, and looks each key up through GameText, while StaticText carries its four
 * versions in its own fields. Both read SaveAndLoad::languageNum in Start, so a later change of
 * language needs another SetTexts or SetText call or a scene load. Neither puts the former font
 * back when called again with another language.
 */
#include "presentation/Translate.h"

#include "persistence/SaveAndLoad.h"
#include "platform/ui/Text.h"
#include "presentation/GameText.h"

namespace qv {

QV_DEFINE_FIELDS(Translate);
QV_DEFINE_FIELDS(StaticText);

// Entry i must name the text of entry i in Elements, so adding or moving a text means changing
// both lists and kTextCount. Too few entries would still compile and leave null keys at the end.
const std::array<const char*, Translate::kTextCount>& Translate::Keys() {
    static const std::array<const char*, kTextCount> keys = {"tapToStartText",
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
    return keys;
}

// An unset reference yields null but keeps its place, so the indexes still line up with Keys.
std::array<Text*, Translate::kTextCount> Translate::Elements() const {
    return {tapToStartText.get(),
            settingTitleText.get(),
            giveUpText.get(),
            resumeText.get(),
            resultTitleText.get(),
            bestRecordText.get(),
            equippmentUnlockText.get(),
            distanceText.get(),
            nextLevelText.get(),
            goldText.get(),
            labText.get(),
            rankText.get(),
            foundBoxText.get(),
            foundBoxExplanationText.get(),
            yesText.get(),
            noText.get(),
            quitGameText.get(),
            yesQuit.get(),
            noQuit.get()};
}

void Translate::Start() { SetTexts(SaveAndLoad::languageNum); }

void Translate::SetTexts(int languageNum) {
    const auto elements = Elements();
    // The font changes on every element that is set, even one whose entry has no Chinese version
    // and so shows English.
    if (languageNum == 3)
        for (Text* t : elements)
            if (t) t->font = arialFont;
    for (int i = 0; i < kTextCount; ++i)
        if (Text* t = elements[static_cast<std::size_t>(i)])
            t->text = GameText(engine(), Keys()[static_cast<std::size_t>(i)], languageNum);
}

// Returns a reference to one of this component's own strings, so it must not outlive the
// component.
const std::string& StaticText::TextFor(int languageNum) const {
    const std::string& own = languageNum == 1   ? korText
                             : languageNum == 2 ? romText
                             : languageNum == 3 ? chsText
                                                : engText;
    return own.empty() ? engText : own;
}

void StaticText::Start() { SetText(SaveAndLoad::languageNum); }

void StaticText::SetText(int languageNum) {
    Text* t = GetComponent<Text>();
    if (!t) return;
    // This test mirrors the fallback in TextFor: with chsText empty the English text appears, and
    // the element keeps its font.
    if (languageNum == 3 && !chsText.empty()) t->font = arialFont;
    t->text = TextFor(languageNum);
}

}  // namespace qv
