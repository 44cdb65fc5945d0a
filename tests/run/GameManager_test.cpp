/*
 * Checks the run's rules by setting fields on a manager from MakeRun, triggering the start or a
 * single method, stepping frames and comparing fields and HUD texts. Two rhythms matter
 * throughout: distance and gates advance at once on the start trigger and then every 0.2 s, while
 * the health drain first ticks after 1 s and then every 0.1 s. The expected numbers follow from
 * these and from the fields MakeRun sets, such as a maximum health of 300 and gates at 500, 1200
 * and 2200.
 */
#include "run/GameManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Assets.h"
#include "platform/draw/WorldText.h"
#include "platform/ui/Image.h"
#include "run/LevelFlag.h"
#include "support/GameFixture.h"

namespace qv::testing {
namespace {

using RunManager = GameFixture;

// The amounts are health lost per tick, and they rise slightly faster than linearly: about 0.5 for
// the first 100 m, but almost 6 between 1000 and 2000 m.
TEST_F(RunManager, DrainGrowsWithDistanceAsTheTableSays) {
    struct Case {
        float distance;
        float drain;
    } cases[] = {{0, 1}, {100, 1.503f}, {500, 3.576f}, {1000, 6.309f}, {2000, 12.274f}};
    for (const auto& c : cases) {
        GameManager& gm = MakeRun();
        gm.distance = c.distance;
        gm.ActivateStartTrigger();  // the first computation happens at once
        EXPECT_NEAR(Field<float>(gm, "currentHealthDecreaseAmount"), c.drain, 2e-3) << c.distance;
        engine->Destroy(gm.gameObject());
        Step();
    }
}

TEST_F(RunManager, DrainIsTenPerSecondAtTheStart) {
    GameManager& gm = MakeRun();
    // The drain depends on distance, so both speeds are zeroed to hold each tick at exactly 1.
    gm.moveSpeed = 0;
    GameManager::playerMoveSpeed = 0;  // keep the distance at 0
    gm.ActivateStartTrigger();
    StepSeconds(2.0);
    // The first tick comes after 1 s, then one every 0.1 s: 11 ticks of 1 by t = 2 s.
    EXPECT_NEAR(gm.currentHealth, 300 - 11, 1e-3);
    EXPECT_EQ(TextOf("Canvas/HealthText"), "289/300");
}

TEST_F(RunManager, PointsNeededPerLevel) {
    GameManager& gm = MakeRun();
    // These values fit 10 x (level + 1) x 1.045^level; level 2, for example, gives 30 x 1.092 =
    // 32.76.
    const float want[] = {10, 20.9f, 32.76f, 45.65f, 59.63f, 74.77f};
    for (int level = 0; level < 6; ++level) {
        SetField(gm, "level", level);
        EXPECT_NEAR(gm.CalculateNeedExp(), want[level], 0.01) << level;
    }
}

TEST_F(RunManager, OneLevelPerCallWithCarryOver) {
    GameManager& gm = MakeRun();
    auto& cards = *engine->Find("CardManager")->GetComponent<CardManager>();
    // Level 0 needs 10, which leaves 25. Level 1 needs 20.9, so 25 would already be enough, but
    // that level is only granted by the next call, which leaves 4.1.
    gm.currentExp = 35;  // enough for two levels
    gm.SetExp();
    EXPECT_EQ(Field<int>(gm, "level"), 1);
    EXPECT_NEAR(gm.currentExp, 25, 1e-4);
    // 25 of the 20.9 now needed is more than a full bar.
    EXPECT_GT(engine->FindPath("Canvas/ExpBar")->GetComponent<Image>()->fillAmount.value(),
              0.99f);  // shows full
    gm.SetExp();
    EXPECT_EQ(Field<int>(gm, "level"), 2);
    EXPECT_NEAR(gm.currentExp, 4.1f, 1e-3);
    // The first level-up opened the panel; the second waits behind it.
    EXPECT_TRUE(cards.IsCardPanelShowing());
    // Two levels were gained, but only the choice still waiting is counted.
    EXPECT_EQ(gm.tempChoiceCardNumber, 1);
}

TEST_F(RunManager, LevelUpDuringAPuffIsDeferred) {
    GameManager& gm = MakeRun();
    auto& cards = *engine->Find("CardManager")->GetComponent<CardManager>();
    gm.puffState = true;
    // Exactly the amount level 0 needs, so reaching the threshold is enough.
    gm.currentExp = 10;
    gm.SetExp();
    EXPECT_EQ(gm.tempChoiceCardNumber, 1);
    EXPECT_FALSE(cards.IsCardPanelShowing());
}

TEST_F(RunManager, GateFlagsAtMostOnePerStepAndNoneBeyondTheTable) {
    GameManager& gm = MakeRun();
    gm.distance = 3000;  // past every gate of the table at once
    gm.ActivateStartTrigger();
    EXPECT_EQ(Field<int>(gm, "tempGateLevel"), 1);
    // 13 frames, just past one 0.2 s step, so one more gate is taken. The next full second has
    // room for about five steps, yet the level stops at the table's size.
    StepSeconds(0.21);
    EXPECT_EQ(Field<int>(gm, "tempGateLevel"), 2);
    StepSeconds(1.0);
    EXPECT_EQ(Field<int>(gm, "tempGateLevel"), 3);  // the table has three entries
}

// Each flag is placed 15 m before its gate and carries that gate's distance on its sign.
TEST_F(RunManager, EachGateFlagShowsItsGatesDistanceOnItsSign) {
    // The template has to be loaded before MakeRun, whose levelFlag field refers to it by name.
    engine->SetDataDir(QV_SOURCE_DATA_DIR);  // the game's own flag template
    engine->assets().Load(QV_SOURCE_DATA_DIR);
    GameManager& gm = MakeRun(R"({"levelFlag": "LevelFlag"})");
    std::vector<std::string> signs;
    // Returns the signs of all flags now in the scene, not just those added since the last call,
    // so the last check lists both gates.
    auto newSigns = [&] {
        std::vector<std::string> now;
        for (LevelFlag* f : engine->FindObjectsOfType<LevelFlag>()) {
            const WorldText* sign = f->gameObject()->GetComponentInChildren<WorldText>();
            EXPECT_NE(sign, nullptr);
            if (sign) now.push_back(sign->text);
        }
        return now;
    };
    // The immediate first step adds at most a couple of metres, which stays short of 485, where
    // the 500 m flag is due.
    gm.distance = 480;
    gm.ActivateStartTrigger();
    EXPECT_TRUE(newSigns().empty()) << "no flag before 15 m short of the gate";
    gm.distance = 485;
    StepSeconds(0.2);
    EXPECT_EQ(newSigns(), std::vector<std::string>{"500m"});
    // One metre past 1185, the point 15 m before the second gate.
    gm.distance = 1186;
    StepSeconds(0.2);
    EXPECT_EQ(newSigns(), (std::vector<std::string>{"500m", "1200m"}));
}

TEST_F(RunManager, DistanceCountsAndShowsWholeMetres) {
    GameManager& gm = MakeRun();
    gm.ActivateStartTrigger();
    EXPECT_NEAR(gm.distance, 1.6f, 1e-4);  // the first step is at once: 8 x 0.2
    // Five more steps of 1.6 m bring 1.6 to 9.6, which the text rounds up to 10.
    StepSeconds(1.0);
    EXPECT_NEAR(gm.distance, 9.6f, 1e-3);
    EXPECT_EQ(TextOf("Canvas/DistanceText"), "10m");
}

TEST_F(RunManager, HealthTextRoundsAndClamps) {
    GameManager& gm = MakeRun();
    gm.currentHealth = 245.4f;
    gm.SetHealthText();
    EXPECT_EQ(TextOf("Canvas/HealthText"), "245/300");
    // The clamp is written back to the field, not just applied to the text.
    gm.currentHealth = -20;
    gm.SetHealthText();
    EXPECT_EQ(gm.currentHealth, 0);
    EXPECT_EQ(TextOf("Canvas/HealthText"), "0/300");
}

TEST_F(RunManager, GoldTextIsTheProfileGoldAsAFloorOfAFloat) {
    GameManager& gm = MakeRun();
    // The fraction is cut off, unlike the distance text, where 9.6 shows as 10.
    DataManager::Instance()->currentGold = 1234.99;
    gm.SetGoldText();
    EXPECT_EQ(TextOf("Canvas/GoldText"), "1234");
}

TEST_F(RunManager, RunEndsByTheDrainAndOnlyAtATick) {
    GameManager& gm = MakeRun();
    gm.ActivateStartTrigger();
    gm.currentHealth = 0.5f;
    // Health is below one tick's drain, but no tick comes in the first second, so the run goes on.
    // The tick within the following second takes it below zero and ends the run.
    Step();
    EXPECT_FALSE(gm.gameOver);
    StepSeconds(1.0);
    EXPECT_TRUE(gm.gameOver);
    EXPECT_EQ(GameManager::playerMoveSpeed, 0);
    EXPECT_TRUE(engine->log().Contains("GameOver"));
}

TEST_F(RunManager, NoDeathWhileInvincible) {
    GameManager& gm = MakeRun();
    gm.ActivateStartTrigger();
    gm.invincibleState = true;
    gm.currentHealth = -5;
    // Long enough for many drain ticks, the points at which a run without the flag would end.
    StepSeconds(3.0);
    EXPECT_FALSE(gm.gameOver);
}

TEST_F(RunManager, HitCostsAtLeastOneAndNothingWhileInvincible) {
    GameManager& gm = MakeRun(R"({"defensePoint": 10})");
    gm.currentHealth = 100;
    // 5 - 10 would be negative, so the minimum of 1 applies: 100 becomes 99. The next hit costs 30
    // - 10 = 20 and leaves 79.
    gm.TakeDamage(5);
    EXPECT_FLOAT_EQ(gm.currentHealth, 99);
    gm.TakeDamage(30);
    EXPECT_FLOAT_EQ(gm.currentHealth, 79);
    gm.invincibleState = true;
    gm.TakeDamage(30);
    EXPECT_FLOAT_EQ(gm.currentHealth, 79);
}

TEST_F(RunManager, PauseCounterNests) {
    MakeProfile();
    SaveAndLoad& sl = *SaveAndLoad::Instance();
    sl.TimeScaleStopController();
    sl.TimeScaleStopController();
    // One of two stops is still open, so time stays at 0 until the second restore.
    sl.TimeScaleRestoreController();
    EXPECT_EQ(engine->timeScale(), 0);
    sl.TimeScaleRestoreController();
    EXPECT_EQ(engine->timeScale(), 1);
    // More restores than stops: the next stop stops, the following restore starts again.
    sl.TimeScaleRestoreController();
    sl.TimeScaleStopController();
    EXPECT_EQ(engine->timeScale(), 0);
    sl.TimeScaleRestoreController();
    EXPECT_EQ(engine->timeScale(), 1);
}

TEST_F(RunManager, StartButtonTwiceStartsOnceAndUsesOneOfEachItem) {
    MakeProfile();
    // Set before MakeRun, which keeps an existing profile. A second start that counted would leave
    // 1 of each item instead of 2.
    DataManager::Instance()->consumableItem = {3, 3, 3, 3, 3};
    GameManager& gm = MakeRun(R"({"consumableStartFurtherDistance": 150, "consumableMaxPuffIncrease": 1,
                                  "increaseGetGoldAmount": 0.5, "consumableIncreaseGetGoldAmount": 2})");
    gm.ClickGameStartButton();
    gm.ClickGameStartButton();
    EXPECT_EQ(DataManager::Instance()->consumableItem, (std::array<int, 5>{2, 2, 2, 2, 2}));
    EXPECT_FLOAT_EQ(Field<float>(gm, "sumOfStartBoostDistance"), 150);
    // 0.5 from the manager's own field plus 2 from the consumable.
    EXPECT_FLOAT_EQ(gm.sumOfGetGoldAmount, 2.5f);
    EXPECT_TRUE(gm.activateVoodoo);
    EXPECT_EQ(gm.maxPuffNumber, 2);
    EXPECT_EQ(gm.reviveNumber, 1);
}

TEST_F(RunManager, SpecialHatsApplyThreeRandomCards) {
    for (int hat : {37, 74}) {
        MakeProfile();
        DataManager::Instance()->wearHatNumber = hat;
        GameManager& gm = MakeRun();
        auto& cards = *engine->Find("CardManager")->GetComponent<CardManager>();
        gm.ApplyHatCardAbility();
        int levels = 0;
        // Levels are summed rather than cards counted, so the total is 3 even if one card is drawn
        // more than once.
        for (const auto& c : cards.cardProperty) levels += c.currentCardLevel;
        EXPECT_EQ(levels, 3) << hat;
        // Cards from index 17 on must not be drawn.
        for (std::size_t i = 17; i < cards.cardProperty.size(); ++i)
            EXPECT_EQ(cards.cardProperty[i].currentCardLevel, 0);
        ResetEngine();
    }
}

}  // namespace
}  // namespace qv::testing
