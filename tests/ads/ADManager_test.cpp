// Ad points reach the host by name; the host's report runs the callback of the current point.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AdsFixture.h"

namespace qv::testing {
namespace {

using AD = ADManager::ADName;

// Entering the lobby can pass points of its own, so the recorded calls are cleared and the tests
// count from zero.
class AdPoints : public AdsFixture {
  protected:
    void SetUp() override {
        AdsFixture::SetUp();
        EnterLobby();
        host->calls.clear();
    }
};

TEST_F(AdPoints, EveryPointCallsTheHostMethodOfItsNameWithNoTexts) {
    // The order must match the enum values 1 to 10, because the loop pairs value i with names[i -
    // 1]: 1 is ShowStart, 10 is ShowVideo_GetX2Money.
    const char* names[] = {
        "ShowStart", "ShowHome",       "ShowSetting",      "ShowWinAndLose",     "ShowBackLab",
        "Show30sYS", "ShowShopButton", "ShowVideo_GetBox", "ShowVideo_GetMoney", "ShowVideo_GetX2Money"};
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(names[i - 1]);
        ADManager::ShowAD(static_cast<AD>(i), nullptr);
        EXPECT_EQ(host->Count(names[i - 1], {}), 1);
        EXPECT_EQ(ADManager::CurrentAD(), static_cast<AD>(i));
        EXPECT_TRUE(Logged(std::string("ShowAD:") + names[i - 1]));
    }
    // One call per name and ten in total together show that no point made an extra call.
    EXPECT_EQ(host->calls.size(), 10u);

    // None is never passed on and stores nothing.
    int ran = 0;
    ADManager::ShowAD(AD::None, [&] { ++ran; });
    EXPECT_EQ(host->calls.size(), 10u);
    // The current point is still the last of the loop, which was passed without a callback, so the
    // report below has nothing to run.
    EXPECT_EQ(ADManager::CurrentAD(), AD::ShowVideo_GetX2Money);
    EXPECT_FALSE(ADManager::CallBackDictionary()[0]);
    host->ReportVideoWatched();
    EXPECT_EQ(ran, 0);
}

TEST_F(AdPoints, AHostFailureIsSwallowedAndItsCallbackNeverRuns) {
    struct Case {
        const char* what;
        bool noActivity;
    } cases[] = {{"no such method", false}, {"no activity", true}};
    // Both ways the host call can fail must look the same to the game: no exception, no frame
    // error and no callback.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host->noActivity = c.noActivity;
        host->failing = {"ShowVideo_GetMoney"};
        int ran = 0;
        EXPECT_NO_THROW(ADManager::ShowAD(AD::ShowVideo_GetMoney, [&] { ++ran; }));
        // The point becomes current even though its host call failed.
        EXPECT_EQ(ADManager::CurrentAD(), AD::ShowVideo_GetMoney);
        Step(30);  // the game goes on; the host never reports
        EXPECT_EQ(ran, 0);
        EXPECT_EQ(engine->frameErrors(), 0u);
    }
}

TEST_F(AdPoints, AReportRunsOnlyTheCurrentPointsCallbackAsOftenAsItComes) {
    // Separate counters show which point's callback ran, not merely that one did.
    int gold = 0, boxes = 0;
    // A point without a callback: a report does nothing.
    ADManager::ShowAD(AD::ShowVideo_GetBox, nullptr);
    host->ReportVideoWatched();
    EXPECT_TRUE(Logged("视频回调"));

    ADManager::ShowAD(AD::ShowVideo_GetMoney, [&] { ++gold; });
    host->ReportVideoWatched();
    host->ReportVideoWatchedLater(2);  // the same video reported twice
    // Steps past the delay of the second report, so gold counts one for the immediate report and
    // one for the late one.
    Step(3);
    EXPECT_EQ(gold, 2);

    // A late report after another point was passed runs nothing, and the old callback stays.
    ADManager::ShowAD(AD::ShowVideo_GetBox, [&] { ++boxes; });
    // ShowHome is now current and has no callback, so the report must not fall back to the box
    // callback, which is still stored in its own slot.
    ADManager::ShowAD(AD::ShowHome, nullptr);
    host->ReportVideoWatched();
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(gold, 2);
    EXPECT_TRUE(ADManager::CallBackDictionary()[static_cast<std::size_t>(AD::ShowVideo_GetBox)]);
    // Passing a point again with no callback clears its callback.
    ADManager::ShowAD(AD::ShowVideo_GetBox, nullptr);
    host->ReportVideoWatched();
    EXPECT_EQ(boxes, 0);
}

// Each report adds the round's gold to the balance and then doubles the round's gold. From 1000
// and 120, the first report gives 1120 and shows 240; the second adds that 240 and gives 1360.
TEST_F(AdPoints, TheResultScreensDoubleGoldIsCreditedPerReport) {
    Player& player = Get<Player>("Player");
    player.sumOfGoldThisRound = 120;
    profile().currentGold = 1000;
    Run().SetResultText();
    Click("Canvas/ResultPanel/Body/X2Gold");
    Step();
    // The click only asks the host for the video; the gold is credited when the report arrives.
    EXPECT_EQ(host->Count("ShowVideo_GetX2Money", {}), 1);
    host->ReportVideoWatched();
    EXPECT_TRUE(profile().doubleGoldClaimed);
    EXPECT_DOUBLE_EQ(profile().currentGold, 1120);
    EXPECT_EQ(TextAt("Canvas/ResultPanel/Body/Gold/Value"), "240");
    host->ReportVideoWatched();
    EXPECT_DOUBLE_EQ(profile().currentGold, 1360) << "a second report credits the doubled gold again";
}

// Unlike AdPoints, this fixture does not enter the lobby, so a test can begin before any manager
// exists.
class AdManagerLife : public AdsFixture {};

TEST_F(AdManagerLife, TheFirstPointInASceneWithoutOneMakesTheManagerThatSurvivesLoads) {
    engine->InstantiateJson(Json::parse(R"({"name": "Empty"})"), "test");
    ASSERT_EQ(engine->Find("ADManager"), nullptr);
    int ran = 0;
    // With no manager in the scene, this call has to create one and still keep the callback it was
    // given.
    ADManager::ShowAD(AD::ShowVideo_GetBox, [&] { ++ran; });
    GameObject* made = engine->Find("ADManager");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->surviveLoads());
    EXPECT_EQ(ADManager::Instance(), made->GetComponent<ADManager>());
    engine->LoadSceneNow(0);
    Step();
    // The scene just loaded must not replace the first manager as the instance, or the callback
    // stored before the load would be lost to the report below.
    EXPECT_EQ(ADManager::Instance(), made->GetComponent<ADManager>());
    host->ReportVideoWatched();
    EXPECT_EQ(ran, 1);
    // Later scenes' own copies go with their scene: the game scene loaded five times adds none.
    for (int i = 0; i < 5; ++i) {
        engine->LoadScene(1);
        Step();
    }
    // If the copies piled up, five loads would leave six managers instead of two.
    EXPECT_EQ(engine->FindObjectsOfType<ADManager>(true).size(), 2u) << "the first and this scene's copy";
}

// Covers the three moments, Start, Enable and Click, and a maker whose point is None.
TEST_F(AdManagerLife, ADMakerPassesItsPointAtItsMoment) {
    engine->LoadSceneNow(0);
    Step();
    // Drops whatever loading the scene passed to the host, so the total at the end counts the
    // makers alone.
    host->calls.clear();
    engine->InstantiateJson(Json::parse(R"({"name": "Makers", "children": [
        {"name": "AtStart", "components": [{"type": "ADMaker", "ShowTime": "Start", "AD": "ShowHome"}]},
        {"name": "OnShow", "active": false, "components": [{"type": "ADMaker", "ShowTime": "Enable", "AD": "ShowSetting"}]},
        {"name": "OnClick", "components": [{"type": "Button"}, {"type": "ADMaker", "ShowTime": "Click", "AD": "ShowShopButton"}]},
        {"name": "Nothing", "components": [{"type": "ADMaker", "ShowTime": "Enable", "AD": "None"}]}]})"),
                            "test");
    Step();
    EXPECT_EQ(host->Count("ShowHome"), 1);
    // OnShow was built inactive, so its Enable moment has not come yet.
    EXPECT_EQ(host->Count("ShowSetting"), 0);
    Path("Makers/OnShow")->SetActive(true);
    Path("Makers/OnShow")->SetActive(false);
    // The second activation counts again: a maker set to Enable passes its point every time it is
    // shown, not once.
    Path("Makers/OnShow")->SetActive(true);
    EXPECT_EQ(host->Count("ShowSetting"), 2);
    EXPECT_EQ(host->Count("ShowShopButton"), 0);
    Get<Button>("Makers/OnClick").Click();
    EXPECT_EQ(host->Count("ShowShopButton"), 1);
    // One ShowHome, two ShowSetting and one ShowShopButton make four.
    EXPECT_EQ(host->calls.size(), 4u) << "None passes nothing";
}

}  // namespace
}  // namespace qv::testing
