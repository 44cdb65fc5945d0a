#pragma once
// The guided first run and the box tutorial after it: nine explanation steps that open and close
// in a fixed order, recorded in the profile's two tutorial flags.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace qv {

class ShopManager;
class BoxcardManager;

class TutorialManager : public Component {
    QV_COMPONENT(TutorialManager)
  public:
    // One step: its panel, its text widget and its pages in the four languages.
    struct TutorialList {
        QV_RECORD(TutorialList)
        ObjRef tutorialGB;
        QV_FIELD(tutorialGB);
        CompRef<Text> explanationText;
        QV_FIELD(explanationText);
        std::vector<std::string> korExplanation, engExplanation, romExplanation, chsExplanation;
        QV_FIELD(korExplanation);
        QV_FIELD(engExplanation);
        QV_FIELD(romExplanation);
        QV_FIELD(chsExplanation);
    };

    static constexpr int kSteps = 9;

    CompRef<ShopManager> shopManager;
    QV_FIELD(shopManager);
    CompRef<BoxcardManager> boxcardManager;
    QV_FIELD(boxcardManager);
    std::vector<TutorialList> tutorialList = std::vector<TutorialList>(kSteps);
    QV_FIELD(tutorialList);
    ObjRef tutorialStartButton;
    QV_FIELD(tutorialStartButton);
    // True while the puff button must not work: the first run, until step 3 opens.
    static bool puffTutorial;
    QV_STATIC(puffTutorial);
    ObjRef spawnPos;
    QV_FIELD(spawnPos);
    TemplateRef box;
    QV_FIELD(box);
    CompRef<Text> boxcard0Text;
    QV_FIELD(boxcard0Text);
    CompRef<Text> boxcard1Text;
    QV_FIELD(boxcard1Text);

    void Start() override;

    void TutorialButton_0();
    QV_METHOD(TutorialButton_0);
    void TutorialStartButton_0();
    QV_METHOD(TutorialStartButton_0);
    void TutorialButton_1();
    QV_METHOD(TutorialButton_1);
    void TutorialButton_2();
    QV_METHOD(TutorialButton_2);
    void TutorialButton_3();
    QV_METHOD(TutorialButton_3);
    void Tutorial_4_Boxcard0();
    QV_METHOD(Tutorial_4_Boxcard0);
    void Tutorial_5_Boxcard1();
    QV_METHOD(Tutorial_5_Boxcard1);
    void Tutorial_4_Boxcard0_ButtonClick();
    QV_METHOD(Tutorial_4_Boxcard0_ButtonClick);
    void Tutorial_5_Boxcard1_ButtonClick();
    QV_METHOD(Tutorial_5_Boxcard1_ButtonClick);
    void TutorialButton_6();
    QV_METHOD(TutorialButton_6);
    void TutorialButton_7();
    QV_METHOD(TutorialButton_7);
    void TutorialButton_8();
    QV_METHOD(TutorialButton_8);

    // The page of a step in a language (1 Korean, 2 Romanian, 3 Chinese, any other English);
    // empty when the step has no such page.
    std::string Page(int step, int page, int languageNum) const;

  private:
    void SetTutorialText();
    // Reached by delayed calls by name, in game time.
    void Tutorial_1();
    QV_METHOD(Tutorial_1);
    void Tutorial_2();
    QV_METHOD(Tutorial_2);
    void Tutorial_3();
    QV_METHOD(Tutorial_3);
    void SpawnBox();
    QV_METHOD(SpawnBox);

    void ShowStep(int step, bool on);
    void ShowPage(int step, int page);
    void PauseAndShow(int step);
    void ResumeAndHide(int step);

    int tutorial7ClickNumber_ = 0;
    QV_STATE(tutorial7ClickNumber_);
};

}  // namespace qv
