// The first-run tutorial on the real game scene: the steps open and close in their order from a
// new profile through the first restart to the last step, each pause it takes is given back, the
// puff button is dead only until step 3, and the pages follow the language.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ui/FocusNavigator.h"
#include "platform/ui/InterfaceInput.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shop/BoxcardManager.h"
#include "shop/ShopManager.h"
#include "support/SceneFixture.h"

namespace qv::testing {
namespace {

class Tutorial : public SceneFixture {
  protected:
    void Load() {
        engine->LoadSceneNow(1);
        Step();
    }
    // The game scene again, as the restart loads it, for a profile with these flags.
    void ReloadWith(bool firstRunDone, bool boxTutorialDone) {
        DataManager::Instance()->tutorial = {firstRunDone, boxTutorialDone};
        Load();
    }
    static std::string StepPath(int step) { return "Canvas/Tutorial/Step" + std::to_string(step); }
    std::vector<int> ShownSteps() {
        std::vector<int> shown;
        for (int i = 0; i < TutorialManager::kSteps; ++i)
            if (Path(StepPath(i))->activeSelf()) shown.push_back(i);
        return shown;
    }
    TutorialManager& Tm() { return Get<TutorialManager>("TutorialManager"); }
    std::string Shown(int step) { return Get<Text>(StepPath(step) + "/Panel/Text").text; }
    std::string PageOf(int step, int page) { return Tm().Page(step, page, SaveAndLoad::languageNum); }
    int PauseCount() {
        SaveAndLoad& s = *SaveAndLoad::Instance();
        return s.Type().FindField("timeScaleZeroNumber")->get(s).get<int>();
    }
    void Press(const std::string& path) {
        Click(path);
        Step();
    }
    void Ok(int step) { Press(StepPath(step) + "/Panel/OK"); }
    // A step of the run: shown after `wait` seconds of game time since the last close, not before,
    // with the game paused once.
    void ExpectOpensAfter(int step, double wait) {
        StepSeconds(wait - 0.1);
        EXPECT_EQ(ShownSteps(), std::vector<int>{}) << "step " << step << " too early";
        EXPECT_EQ(PauseCount(), 0);
        StepSeconds(0.2);
        EXPECT_EQ(ShownSteps(), std::vector<int>{step});
        EXPECT_EQ(PauseCount(), 1) << "step " << step;
        EXPECT_EQ(engine->timeScale(), 0);
    }
    void ExpectClosedAndResumed(int step) {
        EXPECT_EQ(ShownSteps(), std::vector<int>{}) << "step " << step;
        EXPECT_EQ(PauseCount(), 0) << "step " << step << " gave its pause back";
        EXPECT_EQ(engine->timeScale(), 1);
    }
    bool PuffStarts() {
        Press("Canvas/PuffHUD/Puff/PuffButton");
        return Run().puffState;
    }
    // Turns card n of the reveal over and lets it finish.
    void TurnCard(int n) {
        Press(std::string("Canvas/BoxReveal/BoxcardPanel/Card").append(std::to_string(n)));
        StepSeconds(1);
    }
    void EndRun() {
        Run().currentHealth = 0;
        StepSeconds(3);  // the next drain tick, the death pause, the result
        ASSERT_TRUE(Run().gameOver);
    }
};

TEST_F(Tutorial, FromANewProfileThroughTheFirstRestartToTheLastStep) {
    Load();
    const DataManager& profile = *DataManager::Instance();
    EXPECT_EQ(ShownSteps(), std::vector<int>{0});
    EXPECT_TRUE(TutorialManager::puffTutorial);
    EXPECT_EQ(Shown(0), PageOf(0, 0));

    // Step 0: a tap on the panel turns to its page 1 and brings out the start button, once.
    EXPECT_FALSE(Path(StepPath(0) + "/StartButton")->activeSelf());
    Press(StepPath(0));
    EXPECT_EQ(Shown(0), PageOf(0, 1));
    EXPECT_NE(PageOf(0, 1), PageOf(0, 0));
    EXPECT_TRUE(Path(StepPath(0) + "/StartButton")->activeSelf());
    EXPECT_FALSE(Get<Button>(StepPath(0)).interactable) << "further taps on the panel do nothing";

    // Its start button closes the step and starts the run.
    Press(StepPath(0) + "/StartButton");
    EXPECT_EQ(ShownSteps(), std::vector<int>{});
    EXPECT_TRUE(Run().cantOpenSetting) << "the run's start sequence is under way";
    StepSeconds(2);
    ASSERT_TRUE(GameManager::gameStart);
    const int charges = Run().currentPuffNumber;
    EXPECT_FALSE(PuffStarts()) << "the puff is held back until step 3";
    EXPECT_EQ(Run().currentPuffNumber, charges);

    // Steps 1 to 3: 3 s of game time after the start or the last close, each pausing the game.
    ExpectOpensAfter(1, 3 - 2 - 1.0 / 60);
    StepSeconds(5);  // paused: the waits stand still
    EXPECT_EQ(ShownSteps(), std::vector<int>{1});
    Ok(1);
    ExpectClosedAndResumed(1);
    ExpectOpensAfter(2, 3);
    Ok(2);
    ExpectClosedAndResumed(2);
    EXPECT_TRUE(TutorialManager::puffTutorial);
    ExpectOpensAfter(3, 3);
    EXPECT_FALSE(TutorialManager::puffTutorial) << "the puff works from step 3 on";
    Ok(3);
    ExpectClosedAndResumed(3);

    // 2 s after step 3 the tutorial's box is sent from its spawn point.
    StepSeconds(1.9);
    EXPECT_TRUE(engine->FindGameObjectsWithTag("Box").empty());
    StepSeconds(0.2);
    const std::vector<GameObject*> boxes = engine->FindGameObjectsWithTag("Box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_GT(boxes[0]->transform.position().x, 9) << "sent from the right, off screen";
    EXPECT_TRUE(PuffStarts());
    StepSeconds(5.5);  // the puff's shield ends

    // The first run's end goes straight to the reveal; steps 4 and 5 follow cards 0 and 1.
    EndRun();
    ASSERT_TRUE(Path("Canvas/BoxReveal/ShowBoxPanel")->activeSelf());
    Press("Canvas/BoxReveal/ShowBoxPanel/Box");
    TurnCard(0);
    EXPECT_EQ(ShownSteps(), std::vector<int>{4});
    Press(StepPath(4) + "/Panel/OK");
    EXPECT_EQ(ShownSteps(), std::vector<int>{});
    TurnCard(1);
    EXPECT_EQ(ShownSteps(), std::vector<int>{5});
    Press(StepPath(5) + "/Panel/OK");
    TurnCard(2);
    TurnCard(3);
    EXPECT_EQ(ShownSteps(), std::vector<int>{});
    Press("Canvas/BoxReveal/BoxcardPanel/Close");
    ASSERT_TRUE(Path("Canvas/ResultPanel")->activeSelf());
    EXPECT_EQ(PauseCount(), 1) << "only the result screen's pause is held";
    EXPECT_FALSE(profile.tutorial[0]);

    // The restart completes the first run; the next scene start opens step 6.
    Press("Canvas/ResultPanel/Body/Restart");
    Step();
    EXPECT_TRUE(DataManager::Instance()->tutorial[0]);
    EXPECT_EQ(PauseCount(), 0);
    EXPECT_EQ(ShownSteps(), std::vector<int>{6});
    EXPECT_FALSE(TutorialManager::puffTutorial);

    // 6 → 7; step 7 turns its page on the first tap, closes on the second, and a third does nothing.
    Ok(6);
    EXPECT_EQ(ShownSteps(), std::vector<int>{7});
    EXPECT_EQ(Shown(7), PageOf(7, 0));
    Ok(7);
    EXPECT_EQ(ShownSteps(), std::vector<int>{7});
    EXPECT_EQ(Shown(7), PageOf(7, 1));
    Ok(7);
    EXPECT_EQ(ShownSteps(), std::vector<int>{8});
    Ok(7);
    EXPECT_EQ(ShownSteps(), std::vector<int>{8});
    EXPECT_FALSE(DataManager::Instance()->tutorial[1]);
    Ok(8);
    EXPECT_EQ(ShownSteps(), std::vector<int>{});
    EXPECT_TRUE(DataManager::Instance()->tutorial[1]);
    EXPECT_EQ(PauseCount(), 0) << "the lobby's steps take no pause";

    // Done: no step opens again.
    Load();
    EXPECT_EQ(ShownSteps(), std::vector<int>{});
}

// tutorial[1] is set only by closing step 8: a reload anywhere in 6 to 8 starts again at step 6.
TEST_F(Tutorial, ASceneReloadDuringSteps6To8ShowsStep6Again) {
    struct Case {
        const char* name;
        std::vector<int> okSteps;  // the buttons pressed before the reload
        std::vector<int> shownBefore;
    };
    const Case cases[] = {
        {"at step 6", {}, {6}},
        {"at step 7", {6}, {7}},
        {"at step 7, page 1", {6, 7}, {7}},
        {"at step 8", {6, 7, 7}, {8}},
    };
    Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReloadWith(true, false);
        for (int step : c.okSteps) Ok(step);
        EXPECT_EQ(ShownSteps(), c.shownBefore);
        Load();
        EXPECT_EQ(ShownSteps(), std::vector<int>{6});
        EXPECT_FALSE(DataManager::Instance()->tutorial[1]);
        // Step 7 begins on its first page again.
        Ok(6);
        EXPECT_EQ(Shown(7), PageOf(7, 0));
        Ok(7);
        Ok(7);
        EXPECT_EQ(ShownSteps(), std::vector<int>{8});
    }
}

// A step takes the taps meant for what lies under it: the lobby cannot be used around the tutorial,
// also once step 0's panel has switched its own button off.
// A real press and release of the pointer on a step's OK closes it while the game is paused, through
// the same interface router and focus the program installs (the driver's click bypasses both).
TEST_F(Tutorial, APointerPressOnAStepsOkClosesItWhileTheGameIsPaused) {
    InterfaceInput::Install(*engine).swallowHeldOnInterface = true;
    FocusNavigator::Install(*engine);
    Load();
    Press("Canvas/TitlePanel");
    StepSeconds(0.6);
    Press(StepPath(0));
    Press(StepPath(0) + "/StartButton");
    StepSeconds(2);
    ASSERT_TRUE(GameManager::gameStart);
    StepSeconds(1.2);
    ASSERT_EQ(ShownSteps(), std::vector<int>{1});
    ASSERT_EQ(engine->timeScale(), 0);
    StepSeconds(0.5);  // the panel has popped in
    const Vec2 ok = Get<RectTransform>(StepPath(1) + "/Panel/OK").CanvasRect().center();
    engine->PushPointerEvent({ok, true});
    engine->SetPointerHeld(true);
    StepSeconds(0.1);
    engine->PushPointerEvent({ok, false});
    engine->SetPointerHeld(false);
    Step();
    EXPECT_EQ(ShownSteps(), std::vector<int>{});
    EXPECT_EQ(PauseCount(), 0);
}

TEST_F(Tutorial, TheLobbyUnderAStepTakesNoTap) {
    InterfaceInput& router = InterfaceInput::Install(*engine);
    Load();
    Press("Canvas/TitlePanel");  // the first start's title fades out over the tutorial
    StepSeconds(0.6);
    const Vec2 tab = Get<RectTransform>("Canvas/Shop/Tab2").CanvasRect().center();
    const Vec2 lobbyStart = Get<RectTransform>("Canvas/StartGroup/StartButton").CanvasRect().center();
    EXPECT_EQ(router.HitTest(tab), &Get<Button>(StepPath(0))) << "a tap anywhere turns the page";
    Press(StepPath(0));
    ASSERT_FALSE(Get<Button>(StepPath(0)).interactable);
    Button* hit = router.HitTest(tab);
    EXPECT_NE(hit, &Get<Button>("Canvas/Shop/Tab2"));
    EXPECT_TRUE(hit == nullptr || hit->onClick.empty()) << "nothing happens on a tap beside the start button";
    EXPECT_EQ(router.HitTest(lobbyStart), &Get<Button>(StepPath(0) + "/StartButton"));

    ReloadWith(true, false);
    ASSERT_EQ(ShownSteps(), std::vector<int>{6});
    EXPECT_EQ(router.HitTest(tab), nullptr);
    EXPECT_EQ(router.HitTest(lobbyStart), nullptr);
}

// A first run that ends before step 3 leaves the static flag set; the next scene start of a
// profile past its first run clears it, so the puff works in the next run.
TEST_F(Tutorial, APuffHeldBackByAnUnfinishedFirstRunWorksInTheNextRun) {
    Load();
    Press(StepPath(0));
    Press(StepPath(0) + "/StartButton");
    StepSeconds(2);
    ASSERT_TRUE(GameManager::gameStart);
    ASSERT_EQ(ShownSteps(), std::vector<int>{});
    EndRun();
    EXPECT_TRUE(TutorialManager::puffTutorial);
    Run().RestartGame();
    Step(2);
    ASSERT_TRUE(DataManager::Instance()->tutorial[0]);
    EXPECT_FALSE(TutorialManager::puffTutorial);

    Press("Canvas/StartGroup/StartButton");
    StepSeconds(2);
    ASSERT_TRUE(GameManager::gameStart);
    EXPECT_TRUE(PuffStarts());
    StepSeconds(10);
    EXPECT_EQ(PauseCount(), 0) << "no step of the first run is left to pause this one";
}

// Every step's text is its page 0 in the language, the Chinese ones in the font with the Han
// glyphs; the reward names of steps 4 and 5 are those of hat 0 and consumable item 1.
TEST_F(Tutorial, PagesAndRewardNamesFollowTheLanguage) {
    Load();
    const ShopManager& shop = Get<ShopManager>("ShopManager");
    const BoxcardManager& boxes = Get<BoxcardManager>("BoxcardManager");
    const ShopManager::HatProperty& hat = shop.normalHatPro.at(0);
    struct Case {
        int languageNum;
        int pages;  // the language whose pages show
        std::string hatName, itemName;
    };
    const Case cases[] = {
        {0, 0, hat.engName, boxes.consumableItemEngName.at(1)},
        {1, 1, hat.korName, boxes.consumableItemKorName.at(1)},
        {2, 2, hat.romName, boxes.consumableItemRomName.at(1)},
        {3, 3, hat.chsName, boxes.consumableItemChsName.at(1)},
        {4, 0, hat.engName, boxes.consumableItemEngName.at(1)},
        {-1, 0, hat.engName, boxes.consumableItemEngName.at(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("languageNum " + std::to_string(c.languageNum));
        SaveAndLoad::languageNum = c.languageNum;
        ReloadWith(false, false);
        for (int step = 0; step < TutorialManager::kSteps; ++step) {
            const Text& text = Get<Text>(StepPath(step) + "/Panel/Text");
            EXPECT_EQ(text.text, Tm().Page(step, 0, c.pages)) << "step " << step;
            EXPECT_EQ(text.font.name == "arialFont", c.languageNum == 3) << "step " << step;
        }
        EXPECT_EQ(Tm().boxcard0Text->text, c.hatName);
        EXPECT_EQ(Tm().boxcard1Text->text, c.itemName);
        EXPECT_EQ(Tm().boxcard0Text->font.name == "arialFont", c.languageNum == 3);
        // The second page of step 0 in the same language.
        Press(StepPath(0));
        EXPECT_EQ(Shown(0), Tm().Page(0, 1, c.pages));
    }
}

// The scene's pages: every step has its text in all four languages, steps 0 and 7 a second page.
TEST_F(Tutorial, EveryStepHasItsPagesInFourLanguages) {
    Load();
    const TutorialManager& tm = Tm();
    ASSERT_EQ(tm.tutorialList.size(), static_cast<std::size_t>(TutorialManager::kSteps));
    for (int step = 0; step < TutorialManager::kSteps; ++step) {
        const auto& t = tm.tutorialList[static_cast<std::size_t>(step)];
        const std::size_t pages = step == 0 || step == 7 ? 2 : 1;
        for (const auto* lang :
             {&t.engExplanation, &t.korExplanation, &t.romExplanation, &t.chsExplanation}) {
            ASSERT_EQ(lang->size(), pages) << "step " << step;
            for (const std::string& page : *lang) EXPECT_FALSE(page.empty()) << "step " << step;
        }
        EXPECT_NE(t.engExplanation[0], t.chsExplanation[0]) << "step " << step;
        EXPECT_TRUE(t.tutorialGB && t.explanationText) << "step " << step;
    }
}

}  // namespace
}  // namespace qv::testing
