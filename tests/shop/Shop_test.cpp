// The lobby shop on the real game scene: tabs, prices and purchases, the run values of the upgrade
// rows, hats and sets, the explanation texts in four languages.
#include <gtest/gtest.h>

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/CardManager.h"
#include "presentation/NumberFormat.h"
#include "presentation/SoundManager.h"
#include "shop/ShopManager.h"
#include "support/SceneFixture.h"

namespace qv::testing {
namespace {

// Checks the lobby shop by changing the profile or the shop's tables, then clicking a button or
// calling Refresh, and reading the result from the run values in GameManager and from the texts on
// screen. Levels, owned hats and table entries are plain data: writing them changes nothing in the
// run or on screen until the shop recalculates. Purchases and hat presses do that themselves,
// while direct writes need Refresh or the single call that covers them. The hat tests build on the
// same fixture and add helpers for owning hats and finding their slots.
class Shop : public SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        engine->LoadSceneNow(1);
        Step();
        // The scene start has already written its texts by now, so both text calls below must
        // follow the language change.
        SaveAndLoad::languageNum = 0;
        shop().InitShopText();
        shop().SetUpgradeExplanationText();
        // Drops the sounds of the scene start, so Played counts from zero in each test.
        audio.ClearRecords();
    }
    ShopManager& shop() { return Get<ShopManager>("ShopManager"); }
    DataManager& profile() { return *DataManager::Instance(); }
    std::string TextAt(const std::string& path) { return Get<Text>(path).text; }
    std::size_t Played(const std::string& clip) { return audio.RecordsOf(clip).size(); }
    // Rebuilds what the scene start builds from the profile, as a reload of the scene would.
    void Refresh() {
        // The order follows the data: owned hats decide which sets are complete, complete sets
        // give the rows their bonuses, the bonuses enter the run values, and the explanation texts
        // print those values. Writing the texts earlier would show old numbers.
        shop().SetHatPossess();
        shop().IncreaseUpgradeAbilityByHatSetBonus();
        shop().UpgradeAbilityApply();
        shop().CalculateCurrentUpgradePrice();
        shop().InitShopText();
        shop().SetUpgradeExplanationText();
    }
    // The row number is appended directly, followed by a part such as "/Buy" or "/Explanation".
    static constexpr const char* kRows = "Canvas/Shop/UpgradePanel/List/Row";
};

TEST_F(Shop, PricesFollowTheGrowthRuleRoundedDownToTens) {
    // A reference into the live table, so the edits below take effect at the next PriceAt call.
    ShopManager::UpgradeProperty& r = shop().upgradePro[0];
    r.basicPrice = 50;
    r.increasePrice = 100;
    r.increasePriceRatio = 1;
    r.maxLevel = 30;
    // The price is the basic price plus level^1.4 times the increase, with only the growth rounded
    // down to tens. Level 2 gives 263.9, rounded to 260, plus 50, which is 310. Level 0 has no
    // growth and costs the basic price.
    struct Case {
        int level;
        double price;
    } cases[] = {{0, 50}, {1, 150}, {2, 310}, {3, 510}, {29, 50 + 11150}, {30, 50 + 11690}};
    // 2^1.4 = 2.639 -> 260; 3^1.4 = 4.656 -> 460; 29^1.4 = 111.50 -> 11150; 30^1.4 = 116.95 -> 11690.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(shop().PriceAt(0, c.level), c.price) << c.level;

    // The growth is kept as a 32-bit float before the rounding: 9.99999999 becomes 10.0f, a whole ten.
    r.increasePrice = 9.99999999;
    EXPECT_DOUBLE_EQ(shop().PriceAt(0, 1), 60);
    r.increasePrice = 9.99;
    // 9.99 is still below ten as a float, so the growth rounds down to 0 and only the basic price
    // is left.
    EXPECT_DOUBLE_EQ(shop().PriceAt(0, 1), 50);
    r.increasePriceRatio = 2.5f;  // the second factor multiplies the growth
    r.increasePrice = 100;
    EXPECT_DOUBLE_EQ(shop().PriceAt(0, 2), 50 + 650);  // 263.9 x 2.5 = 659.8 -> 650
}

TEST_F(Shop, APurchaseTakesThePriceRaisesTheLevelAndTheRunValue) {
    profile().currentGold = 1000;
    // Read before the click, because the purchase moves the row on to the price of its next level.
    const double price = shop().upgradePro[0].currentPrice;
    const float before = Run().maxHealth;
    Click(std::string(kRows) + "0/Buy");
    Step();
    EXPECT_EQ(profile().upgradeLevel[0], 1);
    EXPECT_DOUBLE_EQ(profile().currentGold, 1000 - price);
    // No set is complete and no hat is worn, so one level adds exactly one increaseStatsAmount.
    EXPECT_FLOAT_EQ(Run().maxHealth, before + shop().upgradePro[0].increaseStatsAmount);
    // The button must already show the price of the second level, not the one just paid.
    EXPECT_EQ(TextAt(std::string(kRows) + "0/Buy/Price"), Format0(shop().PriceAt(0, 1)));
    EXPECT_EQ(TextAt(std::string(kRows) + "0/Explanation"), "Max health " + Format0(Run().maxHealth));
    EXPECT_EQ(TextAt(std::string(kRows) + "0/Level"),
              "Lv 1/" + std::to_string(shop().upgradePro[0].maxLevel));
    EXPECT_EQ(TextAt("Canvas/TopRight/GoldPlate/GoldText"), Format0(profile().currentGold));
    EXPECT_EQ(Played("buyClip"), 1u);
    EXPECT_EQ(shop().openTab(), 0);
}

TEST_F(Shop, TooLittleGoldChangesNothingButTheTab) {
    // One coin short, the closest a player can come to the price without being able to pay.
    profile().currentGold = shop().upgradePro[2].currentPrice - 1;
    // A copy, so it keeps the levels from before the click.
    const auto levels = profile().upgradeLevel;
    const float defense = Run().defensePoint;
    // Empties the log so that the entry looked for at the end must come from this click.
    engine->log().Clear();
    Click(std::string(kRows) + "2/Buy");
    Step();
    EXPECT_EQ(profile().upgradeLevel, levels);
    EXPECT_DOUBLE_EQ(profile().currentGold, shop().upgradePro[2].currentPrice - 1);
    EXPECT_FLOAT_EQ(Run().defensePoint, defense);
    // A purchase that cannot be paid leads the player to tab 2, the supply depot.
    EXPECT_EQ(shop().openTab(), 2);
    EXPECT_TRUE(Path("Canvas/Shop/SupplyDepotPanel")->activeSelf());
    EXPECT_FALSE(Path("Canvas/Shop/UpgradePanel")->activeSelf());
    EXPECT_EQ(TextAt("Canvas/Shop/Title"), "SUPPLY DEPOT");
    EXPECT_EQ(Played("errorClip"), 1u);
    EXPECT_EQ(Played("buyClip"), 0u);
    EXPECT_TRUE(engine->log().Contains("ShowAD:ShowShopButton"));
}

TEST_F(Shop, TheLastLevelShowsMaxAndTheNextTapOpensTheSupplyDepot) {
    ShopManager::UpgradeProperty& r = shop().upgradePro[9];
    // One level below the maximum, so a single purchase reaches it.
    profile().upgradeLevel[9] = r.maxLevel - 1;
    // The level was written directly, so the stored price still belongs to the old level until
    // this call.
    shop().CalculateCurrentUpgradePrice();
    profile().currentGold = 1e9;
    Click(std::string(kRows) + "9/Buy");
    Step();
    EXPECT_EQ(profile().upgradeLevel[9], r.maxLevel);
    EXPECT_EQ(TextAt(std::string(kRows) + "9/Buy/Price"), "MAX");
    EXPECT_FALSE(Path(std::string(kRows) + "9/Buy/Coin")->activeSelf()) << "no price, no coin";
    EXPECT_TRUE(Path(std::string(kRows) + "8/Buy/Coin")->activeSelf());
    const double gold = profile().currentGold;
    // Most of the 1e9 gold should still be there, so this refusal comes from the level and not
    // from the price.
    Click(std::string(kRows) + "9/Buy");
    Step();
    EXPECT_EQ(profile().upgradeLevel[9], r.maxLevel);
    EXPECT_DOUBLE_EQ(profile().currentGold, gold);
    EXPECT_EQ(shop().openTab(), 2);
    EXPECT_EQ(Played("errorClip"), 1u);
}

TEST_F(Shop, TheTabsSwitchPanelsTitlesAndSoundOnlyFromTheSecondSwitch) {
    // The scene start switched to the upgrades silently; every tab press after that sounds.
    EXPECT_EQ(shop().openTab(), 0);
    // The order 1, 2, 0 makes each click a real change of tab, since the shop starts on 0 and ends
    // there.
    struct Case {
        int tab;
        const char* panel;
        const char* title;
    } cases[] = {{1, "EquipmentPanel", "EQUIPMENT"},
                 {2, "SupplyDepotPanel", "SUPPLY DEPOT"},
                 {0, "UpgradePanel", "UPGRADE"}};
    std::size_t sounds = 0;
    for (const Case& c : cases) {
        Click("Canvas/Shop/Tab" + std::to_string(c.tab));
        Step();
        EXPECT_TRUE(Path(std::string("Canvas/Shop/") + c.panel)->activeSelf()) << c.tab;
        EXPECT_EQ(TextAt("Canvas/Shop/Title"), c.title);
        EXPECT_EQ(Get<Image>("Canvas/Shop/Tab" + std::to_string(c.tab)).sprite.name, "ui_tab_on");
        // The expected count rises with each click, so a silent switch and a doubled sound both
        // fail.
        EXPECT_EQ(Played("menuChangeClip"), ++sounds);
    }
    SaveAndLoad::languageNum = 3;
    // Called without InitShopText: the tab switch itself must write the title in the current
    // language and set the font that Chinese uses.
    shop().ClickShopTap(1);
    EXPECT_EQ(TextAt("Canvas/Shop/Title"), "设备");
    EXPECT_EQ(Get<Text>("Canvas/Shop/Title").font.name, "arialFont");
}

TEST_F(Shop, EveryRowGivesItsRunValueFromLevelsHatAndSets) {
    // Each row gets a different step, so a run value fed from the wrong row shows up as a wrong
    // number.
    for (std::size_t i = 0; i < 15; ++i)
        shop().upgradePro[i].increaseStatsAmount = 0.1f * static_cast<float>(i + 1);
    shop().upgradePro[0].increaseStatsAmount = 20;
    shop().upgradePro[2].increaseStatsAmount = 2;
    shop().upgradePro[5].increaseStatsAmount = 50;
    shop().upgradePro[9].increaseStatsAmount = 0.5f;
    shop().upgradePro[10].increaseStatsAmount = 25;
    // Levels by row, 0 to 14. They are the second factor in the products below.
    profile().upgradeLevel = {3, 4, 5, 2, 1, 2, 3, 1, 2, 1, 2, 3, 4, 2, 1};
    // Collected sets: one raising row 0 by 0.25, one raising row 9 by 0.35, one naming row 12 (ignored).
    for (auto& set : shop().normalHatSetInfo) set.hatSetBonusAmount = 0;
    // Gives a set its bonus row and amount and marks its three hats as owned; the later Refresh
    // turns that into a complete set.
    auto own = [&](int set, int row, float bonus) {
        shop().normalHatSetInfo[static_cast<std::size_t>(set)].hatSetBonusNum = row;
        shop().normalHatSetInfo[static_cast<std::size_t>(set)].hatSetBonusAmount = bonus;
        for (int h : shop().normalHatSetInfo[static_cast<std::size_t>(set)].hatNum)
            profile().getNormalHat[static_cast<std::size_t>(h)] = true;
    };
    own(0, 0, 0.25f);
    own(1, 9, 0.35f);
    own(2, 12, 0.5f);
    // Hat 4 belongs to set 1, whose hats are owned by now. Its 0.1 health bonus is the 1.1 in the
    // max health check.
    profile().wearHatNumber = 4;
    shop().normalHatPro[4].hpEfficient = 0.1f;
    Refresh();
    GameManager& gm = Run();
    // Three levels of 20 are added to the base of 300, then the set and the hat multiply the sum:
    // 360 x 1.25 x 1.1 = 495.
    EXPECT_FLOAT_EQ(gm.maxHealth, (300 + 60) * 1.25f * 1.1f);
    EXPECT_FLOAT_EQ(gm.decreaseHpDownSpeed, 0.2f * 4);
    // The 10 is the armor of a run without upgrades; five levels of 2 raise it to 20.
    EXPECT_FLOAT_EQ(gm.defensePoint, 10 + 2 * 5);
    EXPECT_FLOAT_EQ(gm.increaseAdditionalHp, 0.4f * 2);
    EXPECT_FLOAT_EQ(gm.increaseAdditionalExp, 0.5f * 1);
    EXPECT_FLOAT_EQ(gm.startFurtherDistance, 50 * 2);
    EXPECT_FLOAT_EQ(gm.increaseGetGoldAmount, 0.7f * 3);
    EXPECT_FLOAT_EQ(gm.increasePuffScale, 0.8f * 1);
    EXPECT_FLOAT_EQ(gm.increasePuffTime, 0.9f * 2);
    // The set bonus scales the whole charge count, base of 1 included: (1 + 0.5 x 1) x 1.35.
    EXPECT_EQ(gm.maxPuffNumber, 2);  // 1.35 x 1.5 = 2.03, truncated
    // The consumable rows add a fixed amount on top of their levels: 25 x 2 + 150 = 200.
    EXPECT_FLOAT_EQ(gm.consumableStartFurtherDistance, 25 * 2 + 150);
    EXPECT_FLOAT_EQ(gm.consumableIncreaseGetGoldAmount, 1.2f * 3 + 2);
    // The added 0.5 is this row's own fixed amount. It only happens to equal the bonus of set 2,
    // which names this row and must not count.
    EXPECT_FLOAT_EQ(gm.consumableEternityIncreaseHp, 1.3f * 4 + 0.5f);
    EXPECT_EQ(gm.consumableMaxPuffIncrease, 3);  // 1.4 x 2 + 1 = 3.8
    EXPECT_FLOAT_EQ(gm.consumableBonusLifeRecoverAmout, 1.5f * 1 + 0.3f);
    EXPECT_EQ(TextAt("Canvas/HealthHUD/HealthBar/HealthText").empty(), false);

    // The same profile with one skill charge level and a bonus below 0.34 stays at one charge.
    shop().normalHatSetInfo[1].hatSetBonusAmount = 0.3f;
    Refresh();
    // 1.3 x 1.5 = 1.95 is truncated to 1, so a set bonus that is too small buys no second charge.
    EXPECT_EQ(gm.maxPuffNumber, 1);
}

TEST_F(Shop, ExplanationTextsShowTheRunValuesInTheirFormats) {
    GameManager& gm = Run();
    // The values are written straight into the run, because this test is about formatting only.
    // 412.5 must read 413 and 12.25 must read 12.3, so halves round up; rounding to even would
    // give 412 and 12.2.
    gm.maxHealth = 412.5f;
    gm.decreaseHpDownSpeed = 0.155f;
    gm.defensePoint = 12.25f;
    gm.increaseAdditionalHp = 0.3f;
    gm.increaseAdditionalExp = 0.05f;
    gm.startFurtherDistance = 250;
    gm.increaseGetGoldAmount = 1.2f;
    gm.increasePuffScale = 0.25f;
    gm.increasePuffTime = 0.5f;
    gm.maxPuffNumber = 3;
    gm.consumableStartFurtherDistance = 200;
    gm.consumableIncreaseGetGoldAmount = 2.4f;
    gm.consumableEternityIncreaseHp = 0.7f;
    gm.consumableMaxPuffIncrease = 2;
    gm.consumableBonusLifeRecoverAmout = 0.45f;
    struct Case {
        int lang, row;
        const char* text;
    } cases[] = {
        {0, 0, "Max health 413"},
        {0, 1, "Health loss -16%"},
        {0, 2, "Armor 12.3"},
        {0, 3, "Gain +30% more health from meat"},
        {0, 4, "Gain +5% more evolution point from meat"},
        {0, 5, "Start 250 further"},
        {0, 6, "Gold collected +120%"},
        {0, 7, "Skill body size +25%"},
        {0, 8, "Skill duration +50%"},
        {0, 9, "Skill max +3"},
        {0, 10, "In this game, start 200m further."},
        {0, 11, "In this game, gold collected +240%"},
        {0, 12, "In this game, eating meat will give 0.7 permenant health."},
        {0, 13, "In this game, skill max +2"},
        {0, 14, "In this game, reincarnate with 45% health."},
        {1, 5, "시작 거리 250"},
        {1, 14, "이번 게임에서 죽었을 때 45% 의 체력을 회복하고 부활한다."},
        {2, 12, "În acest joc , consumarea cărnii îţi va oferi 0.7 viaţă permanentă."},
        {2, 0, "Viaţă maximă 413"},
        {3, 2, "护甲 12.3"},
        {3, 11, "在这场比赛中，黄金收藏了 +240%"},
        {7, 9, "Skill max +3"},  // an unknown language reads English
    };
    for (const Case& c : cases) {
        SaveAndLoad::languageNum = c.lang;
        // Run again for each case, since the language is read when the texts are written. Refresh
        // is not used here because it would recalculate the values set above.
        shop().SetUpgradeExplanationText();
        const Text& t = Get<Text>(std::string(kRows) + std::to_string(c.row) + "/Explanation");
        EXPECT_EQ(t.text, c.text) << c.lang << " row " << c.row;
        if (c.lang == 3) {
            EXPECT_EQ(t.font.name, "arialFont");
        }
    }
}

// No purchase is wasted: on the game's own rows, every level bought changes the row's explanation
// (and so the run value it shows), with no set bonus and with every set bonus of the game collected
// on its own. A skill-charge set shows at every level of the skill-charge row.
TEST_F(Shop, EveryPaidLevelChangesWhatTheRowShows) {
    Run();
    // A copy, because collect overwrites the live table and needs the game's own sets to restore
    // from.
    const auto sets = shop().normalHatSetInfo;
    auto text = [&](int row) { return TextAt(std::string(kRows) + std::to_string(row) + "/Explanation"); };
    auto collect = [&](int set) {
        // Clears each set, then puts back only the chosen one, so its bonus is measured alone.
        // With -1 none is put back.
        for (auto& info : shop().normalHatSetInfo) info = ShopManager::HatSetInfo{};
        if (set >= 0)
            shop().normalHatSetInfo[static_cast<std::size_t>(set)] = sets[static_cast<std::size_t>(set)];
        // Ownership has to be cleared too, or hats from the previous round would stay owned.
        for (std::size_t h = 0; h < profile().getNormalHat.size(); ++h) profile().getNormalHat[h] = false;
        if (set >= 0)
            for (int h : sets[static_cast<std::size_t>(set)].hatNum)
                profile().getNormalHat[static_cast<std::size_t>(h)] = true;
        Refresh();
    };
    // Starts at -1, the round without a set bonus.
    for (int set = -1; set < static_cast<int>(sets.size()); ++set) {
        for (int row = 0; row < 15; ++row) {
            const int maxLevel = shop().upgradePro[static_cast<std::size_t>(row)].maxLevel;
            // With a maximum of 0 the level loop would not run and the row would pass unchecked.
            ASSERT_GT(maxLevel, 0) << row;
            for (int level = 0; level < maxLevel; ++level) {
                profile().upgradeLevel[static_cast<std::size_t>(row)] = level;
                // The level is only data until collect calls Refresh, so it is called once for
                // each of the two levels compared.
                collect(set);
                const std::string before = text(row);
                profile().upgradeLevel[static_cast<std::size_t>(row)] = level + 1;
                collect(set);
                EXPECT_NE(text(row), before) << "row " << row << " level " << level << " -> " << level + 1
                                             << (set >= 0 ? ", set " + std::to_string(set) : std::string());
            }
            // Back to 0, so that the next row is tested with the others unbought.
            profile().upgradeLevel[static_cast<std::size_t>(row)] = 0;
        }
    }
    // The skill-charge sets add a charge at every level of row 9 (the Mystery set, 12, from level 0).
    for (int set : {12, 24}) {
        // Set 24 is checked from level 1 only, set 12 from level 0. The maximum level is included,
        // as the set has to add a charge there as well.
        for (int level = set == 12 ? 0 : 1; level <= shop().upgradePro[9].maxLevel; ++level) {
            profile().upgradeLevel[9] = level;
            collect(-1);
            const std::string without = text(9);
            collect(set);
            EXPECT_NE(text(9), without) << "set " << set << " at level " << level;
        }
    }
}

// ---- hats -------------------------------------------------------------------------------------------
class Hats : public Shop {
  protected:
    // Both numbers are positions in the equipment list, not a hat number. Which hat sits there
    // comes from hatNum in the set table.
    std::string Slot(int set, int slot) {
        return "Canvas/Shop/EquipmentPanel/List/Set" + std::to_string(set) + "/Slot" + std::to_string(slot);
    }
    // Adds to the hats already owned and never takes one away, so a later call can complete a set
    // begun by an earlier one.
    void Own(std::initializer_list<int> hats) {
        for (int h : hats) profile().getNormalHat[static_cast<std::size_t>(h)] = true;
        Refresh();
    }
};

TEST_F(Hats, WearingChangingAndPressingTheWornHatAgain) {
    Own({0, 1, 4});
    auto& hats = shop().normalHatPro;
    hats[0].hpEfficient = 0.1f;
    hats[4].hpEfficient = 0.2f;
    // Own has already refreshed, but with the old health bonuses, so the changed ones need another
    // pass.
    Refresh();
    const float base = Run().maxHealth;
    // -1 means that no hat is worn, so base is the max health without a hat bonus.
    ASSERT_EQ(profile().wearHatNumber, -1);

    ASSERT_TRUE(Get<Button>(Slot(0, 0) + "/Wear").interactable);
    EXPECT_FALSE(Get<Button>(Slot(0, 2) + "/Wear").interactable) << "hat 2 is not owned";
    Click(Slot(0, 0) + "/Wear");
    Step();
    EXPECT_EQ(profile().wearHatNumber, 0);
    EXPECT_FLOAT_EQ(Run().maxHealth, base * 1.1f);
    EXPECT_EQ(TextAt(Slot(0, 0) + "/Wear/Label"), "Equipped");
    EXPECT_EQ(Get<Image>(Slot(0, 0) + "/Wear").sprite.name, "ui_button_yellow");
    EXPECT_EQ(Get<SpriteRenderer>("Player/Body/Hat").sprite.name, "hat_00");
    EXPECT_EQ(Get<SpriteRenderer>("World/JailCell/Glass/Sleeper/Hat").sprite.name, "hat_00");
    EXPECT_EQ(Get<Image>("Canvas/Shop/EquipmentPanel/Worn").sprite.name, "hat_00");
    EXPECT_EQ(TextAt(std::string(kRows) + "0/Explanation"), "Max health " + Format0(base * 1.1f));
    // The first press of a hat button is silent (with a saved hat it is the scene start's own).
    EXPECT_EQ(Played("clickClip"), 0u);

    Click(Slot(1, 1) + "/Wear");  // hat 4
    Step();
    EXPECT_EQ(profile().wearHatNumber, 4);
    // The new hat replaces the old bonus instead of stacking on it: from 300, the first hat gives
    // 330 and the second 360, not 396.
    EXPECT_FLOAT_EQ(Run().maxHealth, base * 1.2f);
    EXPECT_EQ(TextAt(Slot(0, 0) + "/Wear/Label"), "Wear");
    EXPECT_EQ(Get<Image>(Slot(0, 0) + "/Wear").sprite.name, "ui_button_green");
    EXPECT_EQ(TextAt(Slot(1, 1) + "/Wear/Label"), "Equipped");
    EXPECT_EQ(Get<SpriteRenderer>("Player/Body/Hat").sprite.name, "hat_04");
    EXPECT_EQ(Played("clickClip"), 1u);

    // Pressing the worn hat keeps it worn: there is no taking a hat off.
    Click(Slot(1, 1) + "/Wear");
    Step();
    EXPECT_EQ(profile().wearHatNumber, 4);
    EXPECT_EQ(TextAt(Slot(1, 1) + "/Wear/Label"), "Equipped");
    EXPECT_FLOAT_EQ(Run().maxHealth, base * 1.2f);
    // row and column keep the position of the worn hat, the same pair that was passed to Slot.
    EXPECT_EQ(shop().row, 1);
    EXPECT_EQ(shop().column, 1);
}

TEST_F(Hats, ASetCountsOnlyWhenAllThreeAreOwned) {
    ShopManager::HatSetInfo& set = shop().normalHatSetInfo[0];
    // The bonus is pointed at row 2, armor, so its effect can be read from defensePoint.
    set.hatSetBonusNum = 2;
    set.hatSetBonusAmount = 0.5f;
    Own({set.hatNum[0], set.hatNum[1]});
    const float defense = Run().defensePoint;
    EXPECT_FALSE(set.hatSetCollected);
    EXPECT_EQ(TextAt("Canvas/Shop/EquipmentPanel/List/Set0/Count"), "2/3");
    EXPECT_EQ(Get<Text>("Canvas/Shop/EquipmentPanel/List/Set0/Bonus").color, shop().hatSetDisabledColor);
    // The bonus text can be read before the set is complete; only its color tells that it is not
    // active yet.
    EXPECT_EQ(TextAt("Canvas/Shop/EquipmentPanel/List/Set0/Bonus"),
              shop().upgradePro[2].engName + " +50% efficiency");
    // A hat that is not owned hides its name, and its icon is tinted black so that just the
    // outline shows.
    EXPECT_EQ(TextAt(Slot(0, 2) + "/Title"), "???");
    EXPECT_EQ(Get<Image>(Slot(0, 2) + "/Icon").color, (Color{0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(shop().upgradePro[2].currentHatSetBonusAmount, 0);

    Own({set.hatNum[2]});
    EXPECT_TRUE(set.hatSetCollected);
    EXPECT_EQ(TextAt("Canvas/Shop/EquipmentPanel/List/Set0/Count"), "3/3");
    EXPECT_EQ(Get<Text>("Canvas/Shop/EquipmentPanel/List/Set0/Bonus").color, shop().hatSetActiveColor);
    EXPECT_FLOAT_EQ(shop().upgradePro[2].currentHatSetBonusAmount, 0.5f);
    // The bonus scales the base armor too, so with no levels bought 10 becomes 15.
    EXPECT_FLOAT_EQ(Run().defensePoint, defense * 1.5f);
    EXPECT_EQ(TextAt(Slot(0, 2) + "/Title"),
              shop().normalHatPro[static_cast<std::size_t>(set.hatNum[2])].engName);
}

TEST_F(Hats, ExplanationsListTheHealthBonusAndTheCards) {
    // The explanations take card names from CardManager by the numbers in cardAbilityNum, so
    // renaming cards here shows up in the hat text.
    auto& cards = Get<CardManager>("CardManager").cardProperty;
    cards[2].engName = "Meaty";
    cards[9].engName = "Scarab";
    cards[9].chsName = "圣甲虫";
    cards[2].chsName = "肉";
    ShopManager::HatProperty& h = shop().normalHatPro[5];
    h.hpEfficient = 0.15f;
    h.cardAbilityNum = {2, 9};
    shop().normalHatPro[74].hpEfficient = 0.25f;
    const int set5 = 1, slot5 = 2;  // hat 5 sits in set 1, slot 2
    // Stops the test if the set table changes, because the expected texts below belong to hat 5.
    ASSERT_EQ(shop().normalHatSetInfo[set5].hatNum[slot5], 5);
    EXPECT_EQ(shop().SetHatExplanationString(set5, slot5), "Health Bonus+15%\nMeaty +1\nScarab +1");
    SaveAndLoad::languageNum = 3;
    EXPECT_EQ(shop().SetHatExplanationString(set5, slot5), "体力福利+15%\n肉 +1\n圣甲虫 +1");
    SaveAndLoad::languageNum = 0;
    // Hat 74 has an empty card list in the game's table, and its text offers random mutations
    // instead of naming cards.
    EXPECT_EQ(shop().SetHatExplanationString(12, 2), "Health Bonus+25%\nRandom 3 mutation");  // hat 74
}

TEST_F(Hats, TheTableHasSeventyFiveHatsInTwentyFiveSetsOfThree) {
    std::vector<int> seen(75, 0);
    for (const auto& set : shop().normalHatSetInfo) {
        for (int h : set.hatNum) {
            // Fatal, because h is used as an index into seen two lines below.
            ASSERT_GE(h, 0);
            ASSERT_LT(h, 75);
            ++seen[static_cast<std::size_t>(h)];
        }
        EXPECT_GE(set.hatSetBonusNum, 0);
        // Rows 10 to 14 are the consumables, and their run values ignore set bonuses.
        EXPECT_LE(set.hatSetBonusNum, 9) << "a set bonus on a consumable row would do nothing";
        EXPECT_GT(set.hatSetBonusAmount, 0);
    }
    // 25 sets of three give 75 places, so a count of exactly one means that no hat is repeated or
    // left out.
    for (int h = 0; h < 75; ++h) EXPECT_EQ(seen[static_cast<std::size_t>(h)], 1) << "hat " << h;
    for (int h = 0; h < 75; ++h) {
        const auto& hat = shop().normalHatPro[static_cast<std::size_t>(h)];
        EXPECT_FALSE(hat.engName.empty() || hat.korName.empty() || hat.romName.empty() || hat.chsName.empty())
            << h;
        EXPECT_EQ(hat.hatSprite.name, shop().hatSprite[static_cast<std::size_t>(h)].name);
        EXPECT_GT(hat.hpEfficient, 0);
        for (int c : hat.cardAbilityNum) {
            EXPECT_GE(c, 0);
            EXPECT_LE(c, 16) << "hat " << h << " grants a one-off card";
        }
        // The last normal hat and the last gold hat are the two without named cards; any other hat
        // must grant at least one.
        if (h == 37 || h == 74)
            EXPECT_TRUE(hat.cardAbilityNum.empty());
        else
            EXPECT_FALSE(hat.cardAbilityNum.empty()) << h;
    }
    // Gold hats are worth more than normal ones on average.
    float normal = 0, gold = 0;
    // Each hat adds its share of the mean, so the sums are averages over 38 normal and 37 gold
    // hats and can be compared despite the different counts.
    for (int h = 0; h < 38; ++h) normal += shop().normalHatPro[static_cast<std::size_t>(h)].hpEfficient / 38;
    for (int h = 38; h < 75; ++h) gold += shop().normalHatPro[static_cast<std::size_t>(h)].hpEfficient / 37;
    EXPECT_GT(gold, normal * 2);
}

}  // namespace
}  // namespace qv::testing
