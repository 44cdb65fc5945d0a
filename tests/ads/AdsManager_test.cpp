// The interstitial's life (load, show when loaded, reload after closing) and the rewards that a
// completed rewarded video or a closing interstitial grants.
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "ads/AdsConfig.h"

namespace qv::testing {
namespace {

class Interstitial : public AdsFixture {
  protected:
    void SetUp() override {
        AdsFixture::SetUp();
        EnterLobby();
    }
    AdsManager& manager() { return *AdsManager::Instance(); }
};

TEST_F(Interstitial, ItIsShownOnlyWhenLoadedAndLoadedAgainAfterClosing) {
    EXPECT_EQ(ads->calls.front(), "Create " + AdsConfig::Of(*engine).adUnitId);
    EXPECT_EQ(AdsConfig::Of(*engine).adUnitId, "quorvid-interstitial-main");
    EXPECT_EQ(ads->Count("Load"), 1);

    // A load asked for now completes on the next frame; until then nothing is shown.
    manager().EventAdClose();
    EXPECT_EQ(ads->Count("Load"), 2);
    manager().ShowAdmobFullBanner();
    EXPECT_EQ(ads->Count("Show unloaded"), 1);
    EXPECT_FALSE(ads->showing());

    Step();
    ASSERT_TRUE(manager().InterstitialLoaded());
    manager().ShowAdmobFullBanner();
    EXPECT_TRUE(ads->showing());
    EXPECT_FALSE(manager().InterstitialLoaded()) << "a shown ad is used up";
    manager().ShowAdmobFullBanner();
    EXPECT_EQ(ads->Count("Show unloaded"), 2) << "the second ask found nothing loaded";

    ads->CloseInterstitial();
    EXPECT_FALSE(ads->showing());
    EXPECT_EQ(ads->Count("Load"), 3) << "loaded again after closing";
    Step();
    EXPECT_TRUE(manager().InterstitialLoaded());
}

TEST_F(Interstitial, ALoadThatNeverCompletesNeverShows) {
    ads->load = RecordingAdService::Load::Never;
    manager().EventAdClose();  // a reload with the new rule
    Step(120);
    manager().ShowAdmobFullBanner();
    EXPECT_FALSE(ads->showing());
}

TEST_F(Interstitial, APendingRewardIsGrantedWhenItCloses) {
    Step();
    profile().supplyAdsLeftTime = 0;
    manager().rewardNum = 1;
    manager().failToShowMovieAds = true;
    manager().ShowAdmobFullBanner();
    EXPECT_FALSE(BoxShown());
    ads->CloseInterstitial();
    EXPECT_FALSE(manager().failToShowMovieAds);
    EXPECT_FLOAT_EQ(profile().supplyAdsLeftTime, 1800);
    EXPECT_TRUE(BoxShown());
    EXPECT_EQ(boxes().repeatNum(), 1);
    EXPECT_EQ(audio.RecordsOf("successClip").size(), 1u);
    // Without the flag a close grants nothing.
    Step();
    manager().ShowAdmobFullBanner();
    ads->CloseInterstitial();
    EXPECT_FLOAT_EQ(profile().supplyAdsLeftTime, 1800);
}

TEST_F(Interstitial, EachCompletedRewardedViewGrantsItsReward) {
    Player& player = Get<Player>("Player");
    GameManager& gm = Run();
    // 2: double gold, as the result screen's offer gives it.
    player.sumOfGoldThisRound = 50;
    profile().currentGold = 500;
    manager().ShowRewardAds(2);
    EXPECT_EQ(manager().rewardNum, 2);
    EXPECT_EQ(ads->Count("Rewarded doubleGold"), 1);
    ads->FinishRewarded(true);
    EXPECT_DOUBLE_EQ(profile().currentGold, 550);
    EXPECT_DOUBLE_EQ(player.sumOfGoldThisRound, 100);
    EXPECT_EQ(TextAt("Canvas/ResultPanel/Body/Gold/Value"), "100");
    EXPECT_TRUE(Path("Canvas/ResultPanel/Body/X2Line")->activeSelf());
    EXPECT_FALSE(Path("Canvas/ResultPanel/Body/X2Gold")->activeSelf());
    EXPECT_TRUE(gm.alreadyShowAds);

    // Closed early: nothing.
    gm.alreadyShowAds = false;
    manager().ShowRewardAds(0);
    ads->FinishRewarded(false);
    EXPECT_FALSE(gm.alreadyShowAds);
    EXPECT_FALSE(BoxShown());

    // 0: the found boxes of the result screen, and the found-box panel goes.
    gm.getBoxNumber = 2;
    Path("Canvas/FoundBoxPanel")->SetActive(true);
    manager().ShowRewardAds(0);
    ads->FinishRewarded(true);
    EXPECT_TRUE(BoxShown());
    EXPECT_EQ(boxes().repeatNum(), 2);
    EXPECT_FALSE(Path("Canvas/FoundBoxPanel")->activeSelf());
    EXPECT_TRUE(gm.alreadyShowAds);
}

}  // namespace
}  // namespace qv::testing
