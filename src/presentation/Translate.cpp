/*
 * Puts interface texts into the player's language by writing strings into Text elements when their
 * component starts. Translate joins a fixed table to its element references by position alone,
 * while StaticText carries its four strings as fields. Both read SaveAndLoad::languageNum once, in
 * Start, so a later change of language shows only when the scene is loaded again or the set method
 * is called.
 */
#include "presentation/Translate.h"

#include "persistence/SaveAndLoad.h"
#include "platform/ui/Text.h"

namespace qv {

QV_DEFINE_FIELDS(Translate);
QV_DEFINE_FIELDS(StaticText);

// Row i belongs to entry i of Elements(), so a row added or moved here must be added or moved
// there too; the compiler checks only the length. The column is the language index.
const std::array<std::array<const char*, 4>, Translate::kTextCount>& Translate::Texts() {
    static const std::array<std::array<const char*, 4>, kTextCount> texts = {{
        {"-Tap to Start-", "- 탭을 눌러 시작 -", "-Atingeți pentru a începe-", "- 点击开始 -"},
        {"SETTING", "설정", "SETĂRI", "设置"},
        {"Give Up", "포기", "Renunță", "放弃"},
        {"Resume", "재개", "Continuare", "继续"},
        {"RESULT", "결과", "REZULTAT", "成就"},
        {"Best Record!", "최고 점수!", "Cel mai mare record!", "最高记录!"},
        {"Equippedment unlock!", "새로운 아이템 개방!", "Echipament deblocat!", "解锁新装备!"},
        {"Distance", "이동거리", "Distanță", "距离"},
        {"Next Level", "다음 레벨", "următorul nivel", "下一级"},
        {"Gold", "골드", "Aur", "金币"},
        {"Lab", "실험실", "Laborator", "实验室"},
        {"Rank", "랭킹", "Rank", "排行位"},
        {"FOUND BOX", "박스 발견", "AI GĂSIT O CUTIE", "发现箱子"},
        {"Watch AD for random items!", "광고를 보고 무작위 아이템을 가져가세요!",
         "Urmărește un anunț pentru un obiect aleatoriu!", "点击查看，选各种礼包!"},
        {"Watch", "보기", "Urmărește", "查看"},
        {"Nope", "아니오", "Nup", "不了"},
        {"Do you want to quit the game?", "게임을 종료하시겠습니까?", "Vrei să ieși din joc?",
         "你要退出游戏吗?"},
        {"Yes", "네", "Da", "是"},
        {"Nope", "아니오", "Nup", "不是"},
    }};
    return texts;
}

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
    // An index outside 1 to 3, such as 7 or -1, picks column 0, so no read goes past the four
    // columns.
    const int column = languageNum == 1 || languageNum == 2 || languageNum == 3 ? languageNum : 0;
    const auto elements = Elements();
    if (languageNum == 3)
        for (Text* t : elements)
            if (t) t->font = arialFont;
    // An unassigned reference is skipped but keeps its index, so the rows after it still meet
    // their own elements.
    for (int i = 0; i < kTextCount; ++i)
        if (Text* t = elements[static_cast<std::size_t>(i)])
            t->text = Texts()[static_cast<std::size_t>(i)][static_cast<std::size_t>(column)];
}

const std::string& StaticText::TextFor(int languageNum) const {
    const std::string& own = languageNum == 1   ? korText
                             : languageNum == 2 ? romText
                             : languageNum == 3 ? chsText
                                                : engText;
    // The result refers to a field of this component, so it must not be kept longer than the
    // component.
    return own.empty() ? engText : own;
}

void StaticText::Start() { SetText(SaveAndLoad::languageNum); }

void StaticText::SetText(int languageNum) {
    Text* t = GetComponent<Text>();
    if (!t) return;
    if (languageNum == 3 && !chsText.empty()) t->font = arialFont;
    t->text = TextFor(languageNum);
}

}  // namespace qv
