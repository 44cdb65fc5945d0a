// A damaged profile (per key or through the save string) may hold any int in the fields that
// index tables: gate level, worn hat, item counts, levels, the play count. Every place they feed
// must stay in bounds and free of overflow (the sanitizer build checks both).
#include <gtest/gtest.h>

#include <climits>
#include <nlohmann/json.hpp>

#include "shop/ShopManager.h"
#include "support/GameFixture.h"

namespace qv::testing {
namespace {

class ProfileBounds : public GameFixture {
  protected:
    // The end of a run and the start of the next, with the profile as damaged as `damage` makes it.
    void PlayThroughResultAndRestart(const std::function<void(DataManager&)>& damage) {
        ResetEngine();
        MakeProfile();
        DataManager& p = *DataManager::Instance();
        p.tutorial = {true, true};
        damage(p);
        GameManager& gm = MakeFullRun();
        Json shop = Json::parse(R"({"type": "ShopManager", "gameManager": "GameManager"})");
        shop["upgradePro"] = Json::array();
        for (int row = 0; row < 15; ++row)
            shop["upgradePro"].push_back(Json{{"increaseStatsAmount", 1}, {"maxLevel", 10}});
        engine->InstantiateJson(Json{{"name", "Shop"}, {"components", Json::array({shop})}}, "test");
        engine->Find("Shop")->GetComponent<ShopManager>()->UpgradeAbilityApply();
        gm.ApplyConsumableItem();
        gm.ApplyHatCardAbility();
        gm.distance = 5000;
        gm.SetResultText();
        gm.RestartGame();
        Step();
    }
};

TEST_F(ProfileBounds, OutOfRangeIndicesAndCountsNeitherReadOutsideNorOverflow) {
    const int values[] = {-1, -2, 3, 74, 75, 1000, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1};
    for (int v : values) {
        SCOPED_TRACE(v);
        PlayThroughResultAndRestart([v](DataManager& p) { p.gateLevel = v; });
        PlayThroughResultAndRestart([v](DataManager& p) { p.wearHatNumber = v; });
        PlayThroughResultAndRestart([v](DataManager& p) { p.playNumber = v; });
        PlayThroughResultAndRestart([v](DataManager& p) { p.consumableItem.fill(v); });
        PlayThroughResultAndRestart([v](DataManager& p) { p.upgradeLevel.fill(v); });
    }
}

TEST_F(ProfileBounds, ANegativeGateLevelShowsTheFirstGoalOrAllUnlocked) {
    PlayThroughResultAndRestart([](DataManager& p) { p.gateLevel = -3; });
    EXPECT_FALSE(TextOf("Result/Next").empty());
    PlayThroughResultAndRestart([](DataManager& p) { p.gateLevel = INT_MAX; });
    EXPECT_FALSE(TextOf("Result/Next").empty());
}

// The play count keeps its parity rule across the top of the range: every second run is even.
TEST_F(ProfileBounds, ThePlayCountGoesOnFromZeroAtTheTopOfItsRange) {
    PlayThroughResultAndRestart([](DataManager& p) { p.playNumber = INT_MAX; });
    EXPECT_EQ(DataManager::Instance()->playNumber, 0);
}

// Through the save string, as a profile without its keys is read: a text holding such values is
// refused whole, so the profile keeps what it had and the run still reads it safely.
TEST_F(ProfileBounds, SaveStringValuesOutOfRangeAreRefusedAndTheRunStaysGuarded) {
    MakeProfile();
    SaveAndLoad& saver = *SaveAndLoad::Instance();
    std::string text = saver.GetSaveString();
    // Positions 1 (worn hat) and 3 (gate level) hold the two indices.
    std::vector<std::string> pieces;
    for (std::size_t start = 0, at; (at = text.find('%', start)) != std::string::npos; start = at + 1)
        pieces.push_back(text.substr(start, at - start));
    pieces[1] = "-2147483648";
    pieces[3] = "-7";
    std::string damaged;
    for (const auto& piece : pieces) damaged += piece + "%";
    const int gateBefore = DataManager::Instance()->gateLevel;
    SaveAndLoad::errorOccur = false;
    saver.LoadFromString(damaged);
    EXPECT_TRUE(SaveAndLoad::errorOccur);
    EXPECT_EQ(DataManager::Instance()->gateLevel, gateBefore);
    EXPECT_EQ(DataManager::Instance()->wearHatNumber, -1);
    GameManager& gm = MakeFullRun();
    gm.distance = 100;
    gm.SetResultText();
    gm.ApplyHatCardAbility();
    EXPECT_FALSE(TextOf("Result/Next").empty());
}

}  // namespace
}  // namespace qv::testing
