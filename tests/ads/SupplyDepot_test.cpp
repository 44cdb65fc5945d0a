// The supply depot: the timed box and its count-down (also while the game is closed), the video
// offers, the sibling apps and the social page.
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "ads/AdsConfig.h"
#include "platform/ui/Button.h"
#include "presentation/NumberFormat.h"

namespace qv::testing {
namespace {

// Starts each test in the lobby with the depot's tab open, so that its offers are on screen and
// can be clicked.
class SupplyDepot : public AdsFixture {
  protected:
    void SetUp() override {
        AdsFixture::SetUp();
        EnterLobby();
        Click("Canvas/Shop/Tab2");
        Step();
    }
    std::string TimerText() { return TextAt(std::string(kOffers) + "Row0/SupplyBox/Price"); }
    bool SupplyPressable() { return Get<Button>(std::string(kOffers) + "Row0/SupplyBox").interactable; }
    bool Shown(const std::string& offer) { return Path(std::string(kOffers) + offer)->activeSelf(); }
    // Ends the reveal on screen: open, turn the four cards, close (which saves).
    void FinishReveal() {
        Click("Canvas/BoxReveal/ShowBoxPanel/Box");
        Step();
        // Each of the four cards is turned before the close button is used, and a second passes in
        // between.
        for (int i = 0; i < 4; ++i) Click("Canvas/BoxReveal/BoxcardPanel/Card" + std::to_string(i));
        Step();
        StepSeconds(1);
        Click("Canvas/BoxReveal/BoxcardPanel/Close");
        Step();
    }
};

TEST_F(SupplyDepot, TheTimerTextAndWhetherTheBoxCanBeTaken) {
    EXPECT_TRUE(Path("Canvas/Shop/SupplyDepotPanel")->activeSelf());
    // Parts of a second are cut off, not rounded: 59.9 shows 0:59. Hours appear from 3600 on, and
    // then the minutes get two digits: 36125 is 10 hours, 2 minutes and 5 seconds, so 10:02:05.
    // The box can be pressed at exactly 0 and not at 0.5, although that already reads 0:00.
    struct Case {
        float left;
        const char* text;
        bool pressable;
    } cases[] = {{1800, "30:00", false},     {3600, "1:00:00", false}, {59.9f, "0:59", false},
                 {0.5f, "0:00", false},      {1799, "29:59", false},   {307, "5:07", false},
                 {36125, "10:02:05", false}, {0, "Get!", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        profile().supplyAdsLeftTime = c.left;
        iap().ChangeSupplyAdsText();
        EXPECT_EQ(TimerText(), c.text);
        EXPECT_EQ(SupplyPressable(), c.pressable);
    }
    const char* gets[] = {"Get!", "획득!", "obține!", "得到!"};
    // The index is the language number, so 0 expects the English text.
    for (int lang = 0; lang < 4; ++lang) {
        SaveAndLoad::languageNum = lang;
        iap().ChangeSupplyAdsText();
        EXPECT_EQ(TimerText(), gets[lang]);
    }
    EXPECT_EQ(Get<Text>(std::string(kOffers) + "Row0/SupplyBox/Price").font.name, "arialFont");

    // 0.5 s left shows 0:00 until the next tick of real time takes it to 0.
    SaveAndLoad::languageNum = 0;
    profile().supplyAdsLeftTime = 0.5f;
    iap().ChangeSupplyAdsText();
    // Long enough for one tick of a second. Taking 1 from 0.5 has to stop at 0 and not go on to
    // -0.5.
    StepSeconds(1.1);
    EXPECT_FLOAT_EQ(profile().supplyAdsLeftTime, 0);
    EXPECT_EQ(TimerText(), "Get!");
    EXPECT_TRUE(SupplyPressable());
}

TEST_F(SupplyDepot, TheCountDownRunsOnRealTimeAndItsTextRestsDuringARun) {
    profile().supplyAdsLeftTime = 100;
    SaveAndLoad::Instance()->TimeScaleStopController();  // a panel stops game time
    // Ten ticks of one second take 100 to 90 although game time stands still. The extra 0.05 s
    // makes sure the tenth tick has happened.
    StepSeconds(10.05);
    EXPECT_NEAR(profile().supplyAdsLeftTime, 90, 1e-3);
    EXPECT_EQ(TimerText(), "1:30");
    SaveAndLoad::Instance()->TimeScaleRestoreController();
    GameManager::gameStart = true;
    StepSeconds(5);
    // The count itself goes on during a run, from 90 to 85, while the text keeps the 1:30 it had
    // before.
    EXPECT_NEAR(profile().supplyAdsLeftTime, 85, 1e-3);
    EXPECT_EQ(TimerText(), "1:30") << "not refreshed during a run";
}

TEST_F(SupplyDepot, TheTimerGoesOnWhileTheGameIsClosedOrPaused) {
    // Closed for 10 minutes with 1800 s left: a new life of the application shows 20:00.
    profile().supplyAdsLeftTime = 1800;
    SaveAndLoad::Instance()->SaveData();
    // Both saves must come before the engine is dropped, since the next life can learn the
    // remaining time and the moment of leaving from stored data alone.
    SaveAndLoad::Instance()->SaveTimeData();
    engine.reset();
    // Static state would outlive the engine and make the new life look like a continuation of the
    // old one.
    ResetStatics();
    clock.AdvanceSeconds(600);
    SceneFixture::SetUp();
    // The earlier services were bound to the engine that is gone, so new ones are made for this
    // engine.
    InstallServices();
    engine->LoadSceneNow(0);
    Step();
    engine->RaiseApplicationPause(false);  // the platform's resume at launch
    EXPECT_FLOAT_EQ(profile().supplyAdsLeftTime, 1800) << "the start scene has no depot to count it yet";
    Click("Canvas/StartButton");
    Step(2);
    ASSERT_EQ(engine->activeSceneIndex(), 1);
    // 1800 minus the 600 seconds away leaves 1200. The tolerance covers the frames run since then.
    EXPECT_NEAR(profile().supplyAdsLeftTime, 1200, 0.05);
    EXPECT_EQ(TimerText(), "20:00");
    // The time away is taken once: the next runs' scenes do not take it again.
    engine->LoadScene(1);
    Step(2);
    // Taking the 600 seconds a second time would leave about 600 here.
    EXPECT_NEAR(profile().supplyAdsLeftTime, 1200, 0.1);

    // In the background for 5 minutes (after the first 10 s of the application's life).
    StepSeconds(11);
    // Read after the 11 seconds have run, so that the difference below is the time in the
    // background alone.
    const float before = profile().supplyAdsLeftTime;
    engine->RaiseApplicationPause(true);
    clock.AdvanceSeconds(300);
    engine->RaiseApplicationPause(false);
    EXPECT_NEAR(profile().supplyAdsLeftTime, before - 300, 0.05);
    // A clock that went back gives no time away.
    engine->RaiseApplicationPause(true);
    clock.AdvanceSeconds(-5000);
    engine->RaiseApplicationPause(false);
    // Same expected value as before the clock went back: the 5000 seconds are neither added to the
    // timer nor taken from it.
    EXPECT_NEAR(profile().supplyAdsLeftTime, before - 300, 0.05);
}

TEST_F(SupplyDepot, TheTimedBoxNeedsAVideoUnlessTheRunsGoldWasDoubled) {
    profile().supplyAdsLeftTime = 0;
    profile().doubleGoldClaimed = false;
    Click(std::string(kOffers) + "Row0/SupplyBox");
    Step();
    EXPECT_EQ(ads->Count("Rewarded supplyBox"), 1);
    // Reward number 1 stands for the supply box; the completed video grants what this number
    // selects.
    EXPECT_EQ(AdsManager::Instance()->rewardNum, 1);
    EXPECT_FALSE(BoxShown()) << "nothing until the video is watched";
    ads->FinishRewarded(true);
    EXPECT_TRUE(BoxShown());
    EXPECT_FLOAT_EQ(profile().supplyAdsLeftTime, 1800);
    EXPECT_EQ(TimerText(), "30:00");
    EXPECT_FALSE(SupplyPressable());
    FinishReveal();
    // The stored value equals the live one, so the timer has not ticked since the save. It is
    // below 1800 by the few seconds the reveal took, hence the looser bound that follows.
    EXPECT_FLOAT_EQ(store.GetFloat("6"), profile().supplyAdsLeftTime) << "saved when the reveal closed";
    EXPECT_GT(store.GetFloat("6"), 1790);

    profile().supplyAdsLeftTime = 0;
    profile().doubleGoldClaimed = true;
    iap().SeeSupplyAds();
    EXPECT_TRUE(BoxShown()) << "at once, without a video";
    // Still the one video from the first half of the test; the second box asked for none.
    EXPECT_EQ(ads->Count("Rewarded"), 1);
    EXPECT_FLOAT_EQ(profile().supplyAdsLeftTime, 1800);
}

TEST_F(SupplyDepot, TheVideoOffersGrantBoxesOrGoldAndSave) {
    Click(std::string(kOffers) + "Row1/BoxVideo");
    Step();
    EXPECT_EQ(host->Count("ShowVideo_GetBox", {}), 1);
    EXPECT_FALSE(BoxShown());
    host->ReportVideoWatched();
    EXPECT_TRUE(BoxShown());
    // This offer gives three boxes in one reveal, where the timed box gives one.
    EXPECT_EQ(boxes().repeatNum(), 3);
    EXPECT_TRUE(store.HasKey("SaveString"));

    Click(std::string(kOffers) + "Row2/GoldVideo");
    Step();
    // Read after the click and before the report, so the difference is the offer's 15000 alone.
    const double gold = profile().currentGold;
    host->ReportVideoWatched();
    EXPECT_DOUBLE_EQ(profile().currentGold, gold + 15000);
    // The stored amount already matches, so the reward is saved without a reveal having to close.
    EXPECT_DOUBLE_EQ(store.GetDouble("0"), gold + 15000);
    EXPECT_EQ(TextAt("Canvas/TopRight/GoldPlate/GoldText"), Format0(gold + 15000));
}

TEST_F(SupplyDepot, ASiblingAppGrantsItsBoxOnceAndOnlyWhenInstalled) {
    const AdsConfig& config = AdsConfig::Of(*engine);
    const std::string app1 = std::string(kOffers) + "Row3/App1";
    // Not installed: its store page opens, nothing is granted.
    Click(app1);
    Step();
    // A single query for the package at index 1; the store page opened comes from the same entry.
    EXPECT_EQ(host->packageQueries, std::vector<std::string>{config.siblingApps[1].packageId});
    EXPECT_EQ(host->openedAddresses, std::vector<std::string>{config.siblingApps[1].storePage});
    EXPECT_FALSE(BoxShown());
    EXPECT_TRUE(Logged(" ********LaunchOtherApp "));

    // Installed: one box, the button goes.
    host->installed = {config.siblingApps[1].packageId};
    Click(app1);
    Step();
    EXPECT_TRUE(profile().inhouseInstalled[1]);
    EXPECT_TRUE(BoxShown());
    EXPECT_FALSE(Shown("Row3/App1"));
    // The neighbouring offer stays, as buttons are hidden one by one.
    EXPECT_TRUE(Shown("Row3/App0"));
    FinishReveal();

    // Uninstalled and installed again: the reward was taken.
    host->installed.clear();
    iap().ClickInhouseButton(1);
    host->installed = {config.siblingApps[1].packageId};
    iap().ClickInhouseButton(1);
    EXPECT_FALSE(BoxShown());
    // Still the one page from the first press: once the reward is taken, a press opens no store
    // page, even while the app is uninstalled.
    EXPECT_EQ(host->openedAddresses.size(), 1u);

    // A failing package query counts as not installed.
    host->packageQueryFails = true;
    // Index 2 has not been rewarded yet, so this press does reach the package query.
    iap().ClickInhouseButton(2);
    EXPECT_TRUE(Logged("exceptionpackage manager unavailable"));
    EXPECT_EQ(host->openedAddresses.back(), config.siblingApps[2].storePage);
    EXPECT_FALSE(profile().inhouseInstalled[2]);
}

TEST_F(SupplyDepot, TheSocialPageGrantsOneBoxASecondAfterItOpens) {
    const std::string social = std::string(kOffers) + "Row4/SocialPage";
    Click(social);
    Step();
    EXPECT_EQ(host->openedAddresses, std::vector<std::string>{AdsConfig::Of(*engine).socialPage});
    // The reward is marked as taken and the button goes at once, a second before the box appears.
    // A second press in that gap therefore has nothing to claim.
    EXPECT_TRUE(profile().facebookReward);
    EXPECT_FALSE(Shown("Row4/SocialPage"));
    EXPECT_FALSE(BoxShown());
    StepSeconds(1.1);
    EXPECT_TRUE(BoxShown());
    FinishReveal();
    iap().ClickInhouseButton(4);
    // Waits past the one-second delay; checking earlier would miss a box that was still to come.
    StepSeconds(1.5);
    EXPECT_FALSE(BoxShown()) << "a second press grants nothing";
    EXPECT_EQ(host->openedAddresses.size(), 1u);
    EXPECT_TRUE(store.GetBool("7")) << "saved with the reveal";
}

}  // namespace
}  // namespace qv::testing
