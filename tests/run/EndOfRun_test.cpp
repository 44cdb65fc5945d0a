// Hits, death, revive, the result screen, the restart, the puff and the boosts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ads/ADManager.h"
#include "ads/AdsManager.h"
#include "platform/draw/Camera.h"
#include "platform/draw/ParticleSystem.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/services/HostActivity.h"
#include "player/Player.h"
#include "presentation/NumberFormat.h"
#include "presentation/SoundManager.h"
#include "support/GameFixture.h"
#include "tutorial/TutorialManager.h"

namespace qv::testing {
namespace {

using EndOfRun = GameFixture;

// Defense 10 against a hit of 5 would leave nothing to take, so the minimum of 1 applies: 100
// becomes 99.
TEST_F(EndOfRun, HitsCostAtLeastOneAndBleed) {
    GameManager& gm = MakeFullRun(R"({"defensePoint": 10})");
    gm.currentHealth = 100;
    gm.TakeDamage(5);
    EXPECT_FLOAT_EQ(gm.currentHealth, 99);
    EXPECT_EQ(Plays("hit"), 1u);
    EXPECT_TRUE(engine->FindPath("Player/Blood")->GetComponent<ParticleSystem>()->isPlaying());
}

// Each protection is tried alone: the invincible flag is cleared before the card's flag is set, so
// neither hit can pass thanks to the other.
TEST_F(EndOfRun, NoCostNoBloodWhileInvincibleOrShielded) {
    GameManager& gm = MakeFullRun();
    auto* blood = engine->FindPath("Player/Blood")->GetComponent<ParticleSystem>();
    gm.currentHealth = 100;
    gm.invincibleState = true;
    gm.TakeDamage(50);
    gm.invincibleState = false;
    engine->Find("CardManager")->GetComponent<CardManager>()->rottenMaggotInvincibile = true;
    gm.TakeDamage(50);
    EXPECT_FLOAT_EQ(gm.currentHealth, 100);
    EXPECT_FALSE(blood->isPlaying());
    EXPECT_EQ(Plays("hit"), 0u);
}

TEST_F(EndOfRun, TwoHitsWithinTheShakeGiveOneShakeAndOneTint) {
    GameManager& gm = MakeFullRun();
    GameObject* cam = engine->Find("Main Camera");
    auto* body = engine->FindPath("Player/Body")->GetComponent<SpriteRenderer>();
    // Noted before the first hit, so the exact comparison below catches a camera left even
    // slightly off by the shake.
    const Vec3 home = cam->transform.localPosition;
    gm.currentHealth = 200;
    gm.TakeDamage(30);
    Step(6);  // 0.1 s
    // This hit lands while the first shake is still running. It costs health and plays its sound,
    // but must not start a second shake, which could take the displaced camera position as its
    // home.
    gm.TakeDamage(30);
    EXPECT_EQ(Plays("hit"), 2u);
    Step(7);  // 0.217 s after the first hit: both the shake and the tint of the first are over
    EXPECT_EQ(cam->transform.localPosition, home);
    EXPECT_FALSE(Field<bool>(gm, "isShaking"));
    EXPECT_EQ(body->color, (Color{1, 1, 1, 1}));
    EXPECT_FALSE(Field<bool>(gm, "isColorChanged"));
}

TEST_F(EndOfRun, BonusLifeAndReviveCardReviveTwiceToTheSameFraction) {
    MakeProfile();
    DataManager::Instance()->consumableItem[4] = 1;
    DataManager::Instance()->tutorial = {true, true};
    GameManager& gm = MakeFullRun();
    gm.ClickGameStartButton();  // uses the bonus life: one revive
    gm.reviveNumber += 1;       // a revive card
    gm.ActivateStartTrigger();
    for (int revive = 0; revive < 2; ++revive) {
        // Just enough health to be alive, so the next drain tick empties it and the death comes
        // from the drain, not from a hit.
        gm.currentHealth = 0.1f;
        StepSeconds(1.0);  // the drain tick finds no health
        StepSeconds(1.6);  // 0.5 s + 1 s of real time, then the revive
        EXPECT_FALSE(gm.gameOver) << revive;
        EXPECT_NEAR(gm.currentHealth, 300 * 0.3f, 15) << revive;  // minus a few drain ticks after the revive
        StepSeconds(2.0);
    }
    EXPECT_EQ(gm.reviveNumber, 0);
    EXPECT_EQ(Plays("reborn"), 2u);
    EXPECT_EQ(Plays("item"), 2u);  // on both revives
    // Both revives are spent, so the same drain now ends the run for good.
    gm.currentHealth = 0.1f;
    StepSeconds(1.0);
    EXPECT_TRUE(gm.gameOver);
}

TEST_F(EndOfRun, ResultTextsBestRecordAndGateRaise) {
    MakeProfile();
    DataManager& p = *DataManager::Instance();
    p.tutorial = {true, true};
    // Below the 1300 of this run, so the result counts as a new best.
    p.farthestDistance = 800;
    GameManager& gm = MakeFullRun(R"({"gateMaxLevel": 2})");
    SaveAndLoad::languageNum = 0;
    gm.distance = 1300;  // passes gates 500 and 1200, and the maximum level stops the raise there
    gm.SetResultText();
    EXPECT_EQ(TextOf("Result/Distance"), "1300m");
    EXPECT_TRUE(engine->FindPath("Result/Best")->activeSelf());
    EXPECT_EQ(p.farthestDistance, 1300);
    EXPECT_EQ(p.gateLevel, 2);
    EXPECT_TRUE(engine->FindPath("Result/Unlock")->activeSelf());
    EXPECT_TRUE(GameManager::unlockPanelOpen);
    // Level 2 is the maximum in this setup, so no further goal is shown although the gate table
    // has a third entry.
    EXPECT_EQ(TextOf("Result/Next"), "Unlock All Stuff!");
}

TEST_F(EndOfRun, NextGoalOrAllUnlockedInEachLanguage) {
    MakeProfile();
    DataManager& p = *DataManager::Instance();
    // A record far above 600 keeps the new-best mark hidden in the first result.
    p.farthestDistance = 5000;
    GameManager& gm = MakeFullRun();
    gm.distance = 600;
    gm.SetResultText();
    EXPECT_FALSE(engine->FindPath("Result/Best")->activeSelf());  // not beaten
    // 600 is past the gate at 500, so the next goal is the one at 1200.
    EXPECT_EQ(TextOf("Result/Next"), "1200m");
    const char* allUnlocked[] = {"Unlock All Stuff!", "모든 아이템을 열었습니다!",
                                 "Deblocați toate lucrurile!", "解锁所有的东西！"};
    for (int lang = 0; lang < 4; ++lang) {
        SaveAndLoad::languageNum = lang;
        // The first pass brings the gate level to 3 and the later ones find it there, so only the
        // language differs between them. Level 3 is one past the table's last index, and the text
        // must come from the all-unlocked case instead of a table entry.
        gm.distance = 5000;  // past the end of the three-entry table
        gm.SetResultText();
        EXPECT_EQ(p.gateLevel, 3);
        EXPECT_EQ(TextOf("Result/Next"), allUnlocked[lang]) << lang;
    }
}

TEST_F(EndOfRun, DoubleGoldCreditsTheRunsGoldAgainEachTimeTheHostReports) {
    GameManager& gm = MakeFullRun();
    DataManager& p = *DataManager::Instance();
    auto* player = engine->Find("Player")->GetComponent<Player>();
    player->sumOfGoldThisRound = 100;
    // 1100 already includes the run's 100, so doubling has to add only another 100.
    p.currentGold = 1100;  // the run's gold is already in
    gm.SetResultText();
    EXPECT_TRUE(engine->FindPath("Result/X2Button")->activeSelf());
    gm.X2GoldButtonClick();
    // The click only selects which reward is asked for; the gold is credited when the host's
    // message arrives.
    EXPECT_EQ(ADManager::CurrentAD(), ADManager::ADName::ShowVideo_GetX2Money);
    // The host's report is a message to the object "ADManager" (made by the first ad point).
    SendHostReply(*engine, "ADManager", "Video_CallBack", "");
    EXPECT_TRUE(p.doubleGoldClaimed);
    EXPECT_EQ(p.currentGold, 1200);
    EXPECT_EQ(TextOf("Result/Gold"), "200");
    EXPECT_TRUE(engine->FindPath("Result/X2Line")->activeSelf());
    EXPECT_FALSE(engine->FindPath("Result/X2Button")->activeSelf());
    SendHostReply(*engine, "ADManager", "Video_CallBack", "");  // reported twice: credited twice
    // The second report adds the 200 now shown for the run, not the first 100: 1200 + 200 = 1400.
    EXPECT_EQ(p.currentGold, 1400);
}

TEST_F(EndOfRun, RestartCountsTheRunAndShowsTheInterstitialEverySecondRun) {
    // All cases start from play number 3. A plain restart counts to 4 and shows the interstitial.
    // A run with doubled gold is counted but spared the interstitial. A run that already showed an
    // ad is not counted either, so its number stays 3.
    struct Case {
        bool doubled, rewarded;
        int playNumberAfter;
        int interstitials;
    } cases[] = {{false, false, 4, 1}, {true, false, 4, 0}, {false, true, 3, 0}};
    for (const auto& c : cases) {
        ResetEngine();
        MakeProfile();
        // The interstitial count is read through AdsManager::Instance(), so the object has to
        // exist before the restart.
        engine->InstantiateJson(
            Json::parse(R"({"name": "AdsManager", "components": [{"type": "AdsManager"}]})"), "test");
        DataManager& p = *DataManager::Instance();
        p.playNumber = 3;
        p.doubleGoldClaimed = c.doubled;
        GameManager& gm = MakeRun();
        gm.alreadyShowAds = c.rewarded;
        // Stops time first, so that the time scale of 1 checked below proves that RestartGame
        // lifts the pause.
        SaveAndLoad::Instance()->TimeScaleStopController();  // the result screen's pause
        gm.RestartGame();
        EXPECT_EQ(p.playNumber, c.playNumberAfter);
        EXPECT_EQ(AdsManager::Instance()->interstitialsShown, c.interstitials);
        EXPECT_TRUE(p.tutorial[0]);
        // The claim is cleared on restart, so it spares one run and does not carry over to the
        // next.
        EXPECT_FALSE(p.doubleGoldClaimed);
        EXPECT_EQ(engine->timeScale(), 1);
        EXPECT_EQ(store.GetInt("9"), c.playNumberAfter);  // saved
        EXPECT_EQ(ADManager::CurrentAD(), ADManager::ADName::ShowBackLab);
    }
}

TEST_F(EndOfRun, PuffRefusedInEveryBlockedStateWithoutASound) {
    GameManager& gm = MakeFullRun();
    // Puts every blocking state back to its free value and then lets setup change one, so a
    // refusal has a single cause. A puff counts as accepted when it spends a charge.
    auto tryPuff = [&](auto setup) {
        gm.currentPuffNumber = 1;
        gm.puffState = gm.boostState = gm.motherMaggotSummonState = gm.gameOver = false;
        GameManager::gameStart = true;
        TutorialManager::puffTutorial = false;
        setup();
        const int before = gm.currentPuffNumber;
        gm.ClickPuffButton();
        // This flag is static and would outlive the attempt, so it is cleared again after the
        // click.
        TutorialManager::puffTutorial = false;
        return gm.currentPuffNumber < before;
    };
    EXPECT_FALSE(tryPuff([&] { gm.currentPuffNumber = 0; }));
    EXPECT_FALSE(tryPuff([&] {
        gm.puffState = true;
        gm.currentPuffNumber = 1;
    }));
    EXPECT_FALSE(tryPuff([&] { gm.boostState = true; }));
    EXPECT_FALSE(tryPuff([&] { gm.motherMaggotSummonState = true; }));
    EXPECT_FALSE(tryPuff([&] { GameManager::gameStart = false; }));
    EXPECT_FALSE(tryPuff([&] { gm.gameOver = true; }));
    EXPECT_FALSE(tryPuff([&] { TutorialManager::puffTutorial = true; }));
    // Checked before the accepted puff below, while the count can only come from the refused ones.
    EXPECT_EQ(Plays("puff"), 0u);
    // With nothing blocked the same starting state must let the puff through; otherwise the
    // refusals above would prove nothing.
    EXPECT_TRUE(tryPuff([] {}));
    EXPECT_EQ(Plays("puff"), 1u);
}

// The puff takes 5 s in all: full speed for 4.5 s, then 0.5 s easing from 50 down to 8. The steps
// here end at 4.5, 4.75 and 5.05 s.
TEST_F(EndOfRun, PuffLastsItsTimeAndEasesOut) {
    GameManager& gm = MakeFullRun();
    GameManager::gameStart = true;
    gm.currentPuffNumber = 1;
    gm.ClickPuffButton();
    EXPECT_EQ(GameManager::playerMoveSpeed, 50);
    EXPECT_TRUE(gm.invincibleState);
    EXPECT_EQ(gm.currentPuffNumber, 0);
    StepSeconds(4.5);
    EXPECT_EQ(GameManager::playerMoveSpeed, 50);
    StepSeconds(0.25);  // halfway through the slow-down
    // Halfway between 50 and 8 is 29; the margin of 2 allows for the frame on which the easing
    // starts.
    EXPECT_NEAR(GameManager::playerMoveSpeed, 50 + (8 - 50) * 0.5f, 2);
    StepSeconds(0.3);
    EXPECT_FALSE(gm.puffState);
    EXPECT_FALSE(gm.invincibleState);
    EXPECT_EQ(GameManager::playerMoveSpeed, 8);
}

// At the fixed 60 Hz step a puff holds for exactly its time in frames, the slow-down's last
// frame included.
TEST_F(EndOfRun, APuffHoldsForExactlyItsTimeInFrames) {
    struct Case {
        float puffTime, increasePuffTime;
        int frames;
    };
    // increasePuffTime is a fraction of the puff time, not seconds: 5 s raised by 0.2 is 6 s or
    // 360 frames, and 2 s raised by 0.5 is 3 s or 180 frames.
    for (const Case& c : {Case{5, 0, 300}, Case{5, 0.2f, 360}, Case{2, 0.5f, 180}}) {
        SCOPED_TRACE(c.frames);
        ResetEngine();
        GameManager& gm = MakeFullRun();
        GameManager::gameStart = true;
        gm.puffTime = c.puffTime;
        gm.increasePuffTime = c.increasePuffTime;
        gm.currentPuffNumber = 1;
        gm.ClickPuffButton();
        int frames = 0;
        // The limit makes a puff that never ends fail the comparison below instead of hanging the
        // test.
        while (gm.puffState && frames < 1000) {
            Step();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
    }
}

// A music change while game time stands still (the start-item pause, the result screen) still
// brings the new music in: the fade and the one-second delay both count real time.
TEST_F(EndOfRun, MusicChangesWhileThePauseHolds) {
    MakeFullRun();
    SoundManager& sm = *SoundManager::Instance();
    sm.ingameBGM = "ingame";
    SaveAndLoad::Instance()->TimeScaleStopController();
    sm.FadeOutAndPlayMusic(false);
    StepSeconds(5);
    const auto plays = audio.RecordsOf("ingame");
    ASSERT_EQ(plays.size(), 1u);
    // Game time has not moved since the pause, so the time noted when the music started still
    // equals the clock after five seconds of stepping.
    EXPECT_EQ(plays[0].gameTime, engine->time().time);
    EXPECT_LT(plays[0].realTime, 4);
}

TEST_F(EndOfRun, ChargesFillOverTwentySeconds) {
    GameManager& gm = MakeFullRun();
    gm.ActivateStartTrigger();
    gm.currentPuffNumber = 0;
    StepSeconds(10);
    EXPECT_NEAR(gm.currentPuffChargeTime, 10, 0.05);
    // 20.05 s in total: the small excess keeps rounding in the summed frame times from leaving the
    // charge one frame short.
    StepSeconds(10.05);
    EXPECT_EQ(gm.currentPuffNumber, 1);
    StepSeconds(5);
    EXPECT_EQ(gm.currentPuffNumber, 1);  // full: no more charging
    // With the one charge full the timer stays at 0, so waiting does not store up time towards the
    // next charge.
    EXPECT_NEAR(gm.currentPuffChargeTime, 0, 1e-6);
}

TEST_F(EndOfRun, DeferredLevelUpsAreOfferedHalfASecondAfterThePuff) {
    GameManager& gm = MakeFullRun();
    auto& cards = *engine->Find("CardManager")->GetComponent<CardManager>();
    GameManager::gameStart = true;
    gm.currentPuffNumber = 1;
    gm.ClickPuffButton();
    // Each of the two SetExp calls brings one level-up during the puff; both are held back in
    // tempChoiceCardNumber instead of opening the card panel.
    gm.currentExp = 10;
    gm.SetExp();
    gm.currentExp = 21;
    gm.SetExp();
    EXPECT_EQ(gm.tempChoiceCardNumber, 2);
    StepSeconds(5.05);  // the puff is over
    EXPECT_FALSE(cards.IsCardPanelShowing());
    StepSeconds(0.5);
    EXPECT_TRUE(cards.IsCardPanelShowing());
    // Only one of the two waiting choices is taken when the panel opens; the other stays counted
    // for later.
    EXPECT_EQ(gm.tempChoiceCardNumber, 1);
}

// A longer start distance also gives a faster boost: 150 runs at 50 and 400 at 100. A distance of
// 0.1 counts as no boost at all, so the run begins at the normal speed of 8.
TEST_F(EndOfRun, StartBoostSpeedAndLength) {
    struct Case {
        float startDistance;
        float speed;
    } cases[] = {{150, 50}, {400, 100}, {0.1f, 8}};
    for (const auto& c : cases) {
        ResetEngine();
        GameManager& gm = MakeFullRun();
        SetField(gm, "sumOfStartBoostDistance", c.startDistance);
        gm.ActivateStartTrigger();
        EXPECT_EQ(GameManager::playerMoveSpeed, c.speed) << c.startDistance;
        EXPECT_EQ(gm.boostState, c.startDistance > 0.1f);
        StepSeconds(12);
        EXPECT_FALSE(gm.boostState);
        if (c.startDistance > 1) {
            EXPECT_GE(gm.distance, c.startDistance);
        }
    }
}

// The two states share the speed and the invincibility without stacking. The later start overrides
// 50 with 30, and its end sets 8 and drops the invincibility even though the start boost has not
// finished.
TEST_F(EndOfRun, OverlappingStatesFirstToEndRestoresTheSpeed) {
    GameManager& gm = MakeFullRun();
    SetField(gm, "sumOfStartBoostDistance", 150);
    gm.ActivateStartTrigger();
    gm.MotherMaggotBoostStart();
    EXPECT_EQ(GameManager::playerMoveSpeed, 30);
    gm.MotherMaggotBoostEnd();
    EXPECT_EQ(GameManager::playerMoveSpeed, 8);
    EXPECT_FALSE(gm.invincibleState);
    EXPECT_TRUE(gm.boostState);  // the start boost still runs, with its own flag
}

// What the result screen shows is what was stored: the run's gold in whole coins on the counter,
// doubled or not, the distance as the best record (and so the leaderboard's score).
TEST_F(EndOfRun, TheCounterMovesByTheShownGoldAndTheBestIsTheShownDistance) {
    // The run's gold is rounded as a sum, not coin by coin: 35.4 three times is 106.2, shown as
    // 106, where rounded coins would give 105. Three times 0.3 shows 1, not 0. Doubling also comes
    // before rounding: 105.4 becomes 210.8 and shows 211, where doubling a rounded 105 would give
    // 210.
    struct Case {
        const char* what;
        std::vector<double> coins;  // gains of one run, after the gold bonus
        bool doubled;
        float distance;
        const char* gold;
        const char* metres;
    } cases[] = {
        {"fractions that round up together", {35.4, 35.4, 35.4}, false, 788.6f, "106", "789m"},
        {"fractions below one half each", {0.3, 0.3, 0.3}, false, 12.4f, "1", "12m"},
        {"doubled", {52.7, 52.7}, true, 100.5f, "211", "101m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetEngine();
        MakeProfile();
        DataManager& p = *DataManager::Instance();
        p.tutorial = {true, true};
        p.currentGold = 1000.25;  // a fraction from an older save stays where it is
        p.farthestDistance = 0;
        p.doubleGoldClaimed = c.doubled;
        GameManager& gm = MakeFullRun();
        auto* player = engine->Find("Player")->GetComponent<Player>();
        for (double coin : c.coins) p.AddRunGold(player->sumOfGoldThisRound, coin);
        gm.distance = c.distance;
        gm.SetResultText();
        EXPECT_EQ(TextOf("Result/Gold"), c.gold);
        // 1000.25 has an exact binary form, so the difference is exactly the whole coins added,
        // with the old fraction untouched.
        EXPECT_DOUBLE_EQ(p.currentGold - 1000.25, std::stod(c.gold));
        EXPECT_EQ(TextOf("Result/Distance"), c.metres);
        EXPECT_EQ(Format0(p.farthestDistance) + "m", c.metres);
        // The cast cuts off fractions, so it matches only if the stored record is already rounded:
        // a raw 788.6 would give 788 instead of the 789 shown.
        EXPECT_EQ(static_cast<int64_t>(p.farthestDistance), std::stoll(c.metres))
            << "the leaderboard's score";
    }
}

// Nothing to double: the x2 gold offer is hidden when the run shows no gold (a give-up at the start).
TEST_F(EndOfRun, NoDoubleGoldOfferWithNoGold) {
    // The offer follows the rounded gold on the screen, not the raw sum: 0.4 shows as 0 and hides
    // it, while 0.5 shows as 1 and offers it.
    struct Case {
        double runGold;
        bool offered;
    } cases[] = {{0, false}, {0.4, false}, {0.5, true}, {12, true}};
    for (const Case& c : cases) {
        ResetEngine();
        MakeProfile();
        GameManager& gm = MakeFullRun();
        engine->Find("Player")->GetComponent<Player>()->sumOfGoldThisRound = c.runGold;
        gm.SetResultText();
        EXPECT_EQ(engine->FindPath("Result/X2Button")->activeSelf(), c.offered) << c.runGold;
    }
}

TEST_F(EndOfRun, GiveUpShowsTheResultAtOnce) {
    MakeProfile();
    DataManager::Instance()->tutorial = {true, true};
    GameManager& gm = MakeFullRun();
    gm.ActivateStartTrigger();
    StepSeconds(2);
    SaveAndLoad::Instance()->TimeScaleStopController();  // the settings panel
    // No frame is stepped between this click and the checks, so the result must be shown within
    // the call itself, with time still stopped by the settings panel.
    gm.ClickGiveUpButton();
    EXPECT_TRUE(gm.gameOver);
    EXPECT_TRUE(engine->FindPath("Result/Panel")->activeSelf());
    EXPECT_EQ(engine->timeScale(), 0);
    EXPECT_EQ(TextOf("Result/Distance"), Format0(gm.distance) + "m");
}

}  // namespace
}  // namespace qv::testing
