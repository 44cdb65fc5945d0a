// The found-box reveal and the item locks on the real game scene.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "../run/SceneFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceInput.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"
#include "presentation/NumberFormat.h"
#include "shop/BoxcardManager.h"
#include "shop/LockManager.h"
#include "shop/ShopManager.h"

namespace qv::testing {
namespace {

// Plays the found-box reveal by clicking the objects of the lobby scene, then compares the dealt
// cards in boxcardList with what the card objects show and what reached the profile. A reveal has
// a fixed order: ShowBox brings up the box, a click on the box leads to the cards, each clicked
// card grants its content, and the close button ends the reveal. The tests further down skip parts
// of that path by calling ShuffleCard or by overwriting dealt cards, and the lock tests compare
// the covers in the shop with the limits the deal uses.
class Reveal : public SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        engine->LoadSceneNow(1);
        Step();
        // languageNum is static, so it outlives a test. AConsumableCardIsNamedAsItsShopRow ends
        // with language 3, and the English names expected elsewhere depend on this line.
        SaveAndLoad::languageNum = 0;
        profile().tutorial[0] = true;
    }
    DataManager& profile() { return *DataManager::Instance(); }
    BoxcardManager& box() { return Get<BoxcardManager>("BoxcardManager"); }
    // Gives the path of the card itself; tests append "/Item", "/Name" or "/Gold/Amount" to reach
    // its parts.
    static std::string Card(int i) { return "Canvas/BoxReveal/BoxcardPanel/Card" + std::to_string(i); }
    // Opens the shown box and turns every card, then lets the turns finish.
    void TurnAll() {
        // The box has to be clicked, and a frame has to pass, before the cards are clicked.
        Click("Canvas/BoxReveal/ShowBoxPanel/Box");
        Step();
        for (int i = 0; i < 4; ++i) Click(Card(i));
        Step();
        StepSeconds(1);
    }
    // Only clicks and steps. It does not check that the panel closed, because one test uses it
    // while a card is still unturned and expects the panel to stay.
    void Close() {
        Click("Canvas/BoxReveal/BoxcardPanel/Close");
        Step();
    }
};

TEST_F(Reveal, TheTutorialRevealDealsItsFixedCards) {
    // Undoes the flag from SetUp, so this reveal takes the tutorial's fixed deal instead of a
    // random one.
    profile().tutorial[0] = false;
    const double gold = profile().currentGold;
    // A count of 0 still plays one reveal. The second argument decides whether the result panel
    // appears after the last close.
    box().ShowBox(0, true);
    Step();
    EXPECT_TRUE(Path("Canvas/BoxReveal/ShowBoxPanel")->activeSelf());
    EXPECT_EQ(audio.RecordsOf("boxOpenClip").size(), 1u);
    TurnAll();
    const auto& c = box().boxcardList;
    // selectedNumber tells what a card holds: 0 gold, 1 a consumable, 2 a hat. For the last two,
    // consumableItemNumber or hatNumber is the index into the profile's array, as the checks on
    // consumableItem[1] and getNormalHat[0] below show.
    EXPECT_EQ(c[0].selectedNumber, 2);
    EXPECT_EQ(c[0].hatNumber, 0);
    EXPECT_EQ(c[1].selectedNumber, 1);
    EXPECT_EQ(c[1].consumableItemNumber, 1);
    EXPECT_EQ(c[2].selectedNumber, 0);
    EXPECT_EQ(c[3].selectedNumber, 0);
    EXPECT_EQ(Get<Image>(Card(0) + "/Item").sprite.name, "hat_00");
    EXPECT_EQ(Get<Text>(Card(0) + "/Name").text, Get<ShopManager>("ShopManager").normalHatPro[0].engName);
    EXPECT_EQ(Get<Text>(Card(1) + "/Name").text, "Gold Sack");
    EXPECT_EQ(Get<Image>(Card(2)).sprite.name, "card_box_gold");
    EXPECT_EQ(Get<Text>(Card(2) + "/Gold/Amount").text, Format0(c[2].rewardGold));
    EXPECT_TRUE(profile().getNormalHat[0]);
    EXPECT_EQ(profile().consumableItem[1], 1);
    // Only cards 2 and 3 hold gold here, so the hat and the consumable must leave the gold
    // untouched.
    EXPECT_DOUBLE_EQ(profile().currentGold, gold + c[2].rewardGold + c[3].rewardGold);
    EXPECT_EQ(audio.RecordsOf("flipCardClip").size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(Path(Card(i))->transform.localEulerAngles.y, 0) << "turned back";
    Close();
    EXPECT_TRUE(Path("Canvas/ResultPanel")->activeSelf());
    EXPECT_FALSE(Path("Canvas/BoxReveal/BoxcardPanel")->activeSelf());
}

// A consumable's reveal card and its shop row show the same name in every language.
TEST_F(Reveal, AConsumableCardIsNamedAsItsShopRow) {
    ShopManager& shop = Get<ShopManager>("ShopManager");
    for (int language : {0, 1, 2, 3}) {
        SaveAndLoad::languageNum = language;
        // The row titles are written by this call, so it has to run after the language changes and
        // before the comparison.
        shop.InitShopText();
        for (int kind = 0; kind < 5; ++kind) {
            box().DealConsumable(0, kind);
            // The five consumables follow the ten permanent upgrades in the list, so kind 0 is row
            // 10 and kind 4 is row 14.
            const Text* row = shop.upgradeList[static_cast<std::size_t>(10 + kind)].titleText.get();
            ASSERT_NE(row, nullptr);
            // Without this check, two empty names would count as equal.
            EXPECT_FALSE(row->text.empty());
            EXPECT_EQ(Get<Text>(Card(0) + "/Name").text, row->text)
                << "language " << language << ", kind " << kind;
        }
    }
}

TEST_F(Reveal, TheCloseButtonWaitsForAllFourCardsAndAShortBoxIsStillOneReveal) {
    box().ShowBox(0, true);
    Step();
    Click("Canvas/BoxReveal/ShowBoxPanel/Box");
    Step();
    for (int i = 0; i < 3; ++i) Click(Card(i));
    Step();
    // With one card still unturned this click must have no effect.
    Close();
    EXPECT_TRUE(Path("Canvas/BoxReveal/BoxcardPanel")->activeSelf()) << "three cards turned";
    // The fourth card is still turning when the panel closes: it grants its reward before the save.
    Click(Card(3));
    Step();
    // One frame after the click the card is under way but has not reached 90 degrees, which proves
    // that the close below comes in the middle of the turn.
    ASSERT_GT(Path(Card(3))->transform.localEulerAngles.y, 0);
    ASSERT_LT(Path(Card(3))->transform.localEulerAngles.y, 90);
    // The deal is random, so the kind of the fourth card is unknown. The five consumable counts
    // are summed to notice a gain of whichever kind it is.
    const int items = profile().consumableItem[0] + profile().consumableItem[1] +
                      profile().consumableItem[2] + profile().consumableItem[3] + profile().consumableItem[4];
    const double gold = profile().currentGold;
    Close();
    EXPECT_FALSE(Path("Canvas/BoxReveal/BoxcardPanel")->activeSelf());
    EXPECT_TRUE(Path("Canvas/ResultPanel")->activeSelf());
    const int itemsAfter = profile().consumableItem[0] + profile().consumableItem[1] +
                           profile().consumableItem[2] + profile().consumableItem[3] +
                           profile().consumableItem[4];
    int hatsOwned = 0;
    for (bool h : profile().getNormalHat) hatsOwned += h;
    EXPECT_TRUE(profile().currentGold > gold || itemsAfter > items || hatsOwned > 0)
        << "card 3 granted nothing";
    EXPECT_TRUE(store.HasKey("SaveString")) << "the reveal saves";
}

TEST_F(Reveal, SeveralBoxesComeOneAfterAnotherThenTheResult) {
    box().ShowBox(3, true);
    Step();
    // repeatNum counts the reveals left, including the one on screen: 3, 2, 1. The result panel
    // must stay hidden until the last of them is closed.
    for (int n = 3; n > 0; --n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(Path("Canvas/BoxReveal/ShowBoxPanel")->activeSelf());
        EXPECT_FALSE(Path("Canvas/ResultPanel")->activeSelf());
        EXPECT_EQ(box().repeatNum(), n);
        TurnAll();
        Close();
    }
    EXPECT_FALSE(Path("Canvas/BoxReveal/ShowBoxPanel")->activeSelf());
    EXPECT_TRUE(Path("Canvas/ResultPanel")->activeSelf());
    // From the supply depot (not the result screen) the result panel stays hidden.
    Path("Canvas/ResultPanel")->SetActive(false);
    box().ShowBox(1, false);
    Step();
    TurnAll();
    Close();
    EXPECT_FALSE(Path("Canvas/ResultPanel")->activeSelf());
}

// Deals many reveals at a gate level and gathers what the cards held.
struct Deals {
    // A set keeps each hat number once, so its size is the number of different hats dealt. Its
    // ordering lets lower_bound(38) find the first gold hat.
    std::set<int> hats;
    // The extremes start outside the range of real rewards, so the first gold card replaces both.
    double goldMin = 1e18, goldMax = 0;
    int cards = 0, gold = 0, items = 0, hatCards = 0;
};

class RevealOdds : public Reveal {
  protected:
    // Deals straight through ShuffleCard, without panels or clicks, and only reads the cards. The
    // gate level is written first because the deal depends on it.
    Deals DealMany(int gate, int reveals) {
        profile().gateLevel = gate;
        Deals d;
        for (int r = 0; r < reveals; ++r) {
            box().ShuffleCard();
            for (const auto& c : box().boxcardList) {
                ++d.cards;
                if (c.selectedNumber == 0) {
                    ++d.gold;
                    d.goldMin = std::min(d.goldMin, c.rewardGold);
                    d.goldMax = std::max(d.goldMax, c.rewardGold);
                } else if (c.selectedNumber == 1) {
                    ++d.items;
                } else {
                    ++d.hatCards;
                    d.hats.insert(c.hatNumber);
                }
            }
        }
        return d;
    }
};

TEST_F(RevealOdds, RewardsGrowWithTheGateLevelAndHatsStayWithinTheirBounds) {
    // Both tables hold exclusive upper limits on hat numbers: the first for normal hats, below 38,
    // the second for gold hats, from 38 on.
    const auto& N = box().hatValueBoundary;
    const auto& D = box().goldHatValueBoundary;
    struct Case {
        int gate;
        float factor;
    } cases[] = {{0, 1.3f}, {3, 7}, {5, 15}, {8, 36}, {12, 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gate);
        const Deals d = DealMany(c.gate, 400);
        // Gold: 25..50, times 1.3 / 2 / 2.7 by the pile, times the gate factor, in whole coins.
        EXPECT_GE(d.goldMin, std::floor(25 * 1.3 * c.factor));
        // At gate 3 the factor is 7, so the smallest pile is 25 x 1.3 x 7 = 227.5, floored to 227,
        // and the largest is 50 x 2.7 x 7 = 945. The small addition keeps float error from pushing
        // a top reward over the limit.
        EXPECT_LE(d.goldMax, std::ceil(50 * 2.7 * c.factor + 1e-3));
        EXPECT_EQ(d.goldMin, std::round(d.goldMin));
        EXPECT_EQ(d.goldMax, std::round(d.goldMax));
        // The range must also be used, not just respected: at gate 3 some pile has to fall below
        // 250.25 and some pile has to exceed 850.5.
        EXPECT_LT(d.goldMin, 25 * 1.3 * c.factor * 1.1);
        EXPECT_GT(d.goldMax, 50 * 2.7 * c.factor * 0.9);
        // 400 reveals of four cards give 1600 cards, so about 560 are expected to be gold, and 496
        // to 624 pass. Consumables have the same share, which leaves about 0.3 for hats.
        EXPECT_NEAR(d.gold / static_cast<double>(d.cards), 0.35, 0.04);
        EXPECT_NEAR(d.items / static_cast<double>(d.cards), 0.35, 0.04);
        const int n = c.gate >= 8 ? 7 : c.gate;
        // Gold hats start one gate later, so their index lags by one: gate 3 reads N[3] and D[2].
        // From gate 8 on both indices stay at 7.
        const int dd = c.gate >= 8 ? 7 : c.gate - 1;
        for (int h : d.hats) {
            if (h < 38) {
                EXPECT_LT(h, N[static_cast<std::size_t>(n)]) << h;
            } else {
                // This has to be a fatal check. At gate 0 dd is -1, and the next line would use it
                // as an index.
                ASSERT_GT(c.gate, 0) << "gate level 0 deals no gold hat: " << h;
                EXPECT_LT(h, D[static_cast<std::size_t>(dd)]) << h;
            }
        }
        if (c.gate > 0) {
            EXPECT_TRUE(d.hats.lower_bound(38) != d.hats.end()) << "gold hats are dealt";
        }
    }
    // Every hat can be won from the last gate level the game reaches on.
    const Deals last = DealMany(Run().gateMaxLevel, 3000);
    // 3000 reveals deal 12000 cards, roughly 3600 of them hats by the shares above, enough draws
    // for all 75 numbers to turn up.
    EXPECT_EQ(last.hats.size(), 75u);
}

TEST_F(RevealOdds, AnOwnedHatTurnsIntoGoldAndTheSecondCopyInABoxToo) {
    profile().gateLevel = 3;
    box().ShuffleCard();
    for (int i = 0; i < 4; ++i) {
        // The random deal is overwritten before any card is clicked, so the clicks grant these
        // hats.
        auto& c = box().boxcardList[static_cast<std::size_t>(i)];
        c.selectedNumber = 2;
        c.hatNumber = i < 2 ? 5 : 40;  // two copies of a new hat 5; hat 40 already owned
    }
    profile().getNormalHat[40] = true;
    const double gold = profile().currentGold;
    // The cards were dealt without ShowBox, so the box panel is put away by hand.
    Path("Canvas/BoxReveal/ShowBoxPanel")->SetActive(false);
    // The order matters: card 0 makes hat 5 owned, and that is what turns card 1 into a duplicate.
    for (int i = 0; i < 4; ++i) Click(Card(i));
    Step();
    StepSeconds(1);
    const auto& c = box().boxcardList;
    EXPECT_TRUE(profile().getNormalHat[5]);
    EXPECT_FALSE(Path(Card(0) + "/Gold")->activeSelf());
    EXPECT_TRUE(Path(Card(0) + "/Name")->activeSelf());
    EXPECT_TRUE(Path(Card(1) + "/Gold")->activeSelf()) << "the second copy shows gold";
    // Converted gold: 25..50 x 1.1 for a hat of gate level 0, x 1.6 above it, x the gate factor 7.
    EXPECT_GE(c[1].rewardGold, 25 * 1.1 * 7 - 1e-3);
    EXPECT_LE(c[1].rewardGold, 50 * 1.1 * 7 + 1e-3);
    // Hat 40 uses the higher factor: 25 x 1.6 x 7 = 280 up to 560, against 192.5 to 385 for the
    // second copy of hat 5.
    EXPECT_GE(c[2].rewardGold, 25 * 1.6 * 7 - 1e-3);
    EXPECT_LE(c[2].rewardGold, 50 * 1.6 * 7 + 1e-3);
    EXPECT_EQ(Get<Text>(Card(2) + "/Gold/Amount").text, Format0(c[2].rewardGold));
    // Card 0 is left out of the sum because a new hat pays no gold.
    EXPECT_DOUBLE_EQ(profile().currentGold, gold + c[1].rewardGold + c[2].rewardGold + c[3].rewardGold);
    EXPECT_EQ(BoxcardManager::ReturnGateLevelIncreaseFactor(8), 35);
    EXPECT_EQ(BoxcardManager::ReturnGateLevelIncreaseFactor(40), 35);
}

TEST_F(Reveal, ACompletedSetCountsAsSoonAsTheRevealCloses) {
    ShopManager& shop = Get<ShopManager>("ShopManager");
    ShopManager::HatSetInfo& set = shop.normalHatSetInfo[0];
    profile().getNormalHat[static_cast<std::size_t>(set.hatNum[0])] = true;
    profile().getNormalHat[static_cast<std::size_t>(set.hatNum[1])] = true;
    const float before = Run().maxHealth;
    // The test measures max health, so the set's bonus has to belong to row 0, the max health row.
    ASSERT_EQ(set.hatSetBonusNum, 0);
    box().ShowBox(1, false);
    Step();
    Click("Canvas/BoxReveal/ShowBoxPanel/Box");
    Step();
    // Changed after the box is opened and before the card is turned, so that turning it grants the
    // third hat of the set.
    auto& c = box().boxcardList[0];
    c.selectedNumber = 2;
    c.hatNumber = set.hatNum[2];
    for (int i = 0; i < 4; ++i) Click(Card(i));
    Step();
    StepSeconds(1);
    EXPECT_FLOAT_EQ(Run().maxHealth, before) << "not before the close";
    Close();
    EXPECT_TRUE(set.hatSetCollected);
    // The bonus multiplies the whole value: with a bonus of 0.25, a max health of 300 would become
    // 375.
    EXPECT_FLOAT_EQ(Run().maxHealth, before * (1 + set.hatSetBonusAmount));
}

// ---- locks --------------------------------------------------------------------------------------------
class Locks : public SceneFixture {
  protected:
    // Loads the scene twice: the profile is edited after the first load, and the second builds the
    // locks from it. Objects fetched before this call belong to the old scene, so tests look up
    // their managers afterwards.
    void LoadAtGate(int gate) {
        engine->LoadSceneNow(1);
        Step();
        DataManager::Instance()->gateLevel = gate;
        DataManager::Instance()->tutorial = {true, true};  // a returning player: no step over the shop
        engine->LoadSceneNow(1);  // the locks follow the gate level at the next scene start
        Step();
    }
};

// A hat the reveal can deal at gate level g.
bool Dealable(int h, int g, const std::vector<int>& N, const std::vector<int>& D) {
    // Gate 0 deals no gold hats, and returning here also keeps g - 1 from becoming a negative
    // index.
    if (g <= 0) return h < N[0];
    const std::size_t n = static_cast<std::size_t>(g >= 8 ? 7 : g),
                      d = static_cast<std::size_t>(g >= 8 ? 7 : g - 1);
    // The h >= 38 part matters: without it, a normal hat beyond its own limit would pass under the
    // higher gold limit.
    return h < N[n] || (h >= 38 && h < D[d]);
}

TEST_F(Locks, CoversMatchExactlyTheHatsTheRevealCannotDealYet) {
    for (int gate : {0, 1, 2, 3, 4, 5, 7, 8}) {
        SCOPED_TRACE(gate);
        LoadAtGate(gate);
        ShopManager& shop = Get<ShopManager>("ShopManager");
        const BoxcardManager& box = Get<BoxcardManager>("BoxcardManager");
        for (int row = 0; row < 15; ++row) {
            const bool covered = shop.upgradeList[static_cast<std::size_t>(row)].unlockImage->activeSelf();
            // Gate 0 covers rows 3 to 9, gate 1 still covers 7 to 9, and from gate 2 on no row is
            // covered. The consumable rows 10 to 14 are open from the start.
            const bool expect = (gate == 0 && row >= 3 && row <= 9) || (gate == 1 && row >= 7 && row <= 9);
            EXPECT_EQ(covered, expect) << "row " << row;
        }
        for (std::size_t s = 0; s < 25; ++s)
            for (std::size_t j = 0; j < 3; ++j) {
                const int h = shop.normalHatSetInfo[s].hatNum[j];
                // A cover promises a hat that a later gate deals. A hat that no later gate can
                // deal is expected to have no cover, and at gate 8 the loop below does not run, so
                // no covers are expected.
                bool later = false;
                for (int g = gate + 1; g <= 8; ++g)
                    later = later || Dealable(h, g, box.hatValueBoundary, box.goldHatValueBoundary);
                const bool expect =
                    !Dealable(h, gate, box.hatValueBoundary, box.goldHatValueBoundary) && later;
                EXPECT_EQ(shop.normalHatList[s].unlockImage[j]->activeSelf(), expect) << "hat " << h;
            }
    }
}

TEST_F(Locks, ACoveredRowTakesNoTap) {
    InterfaceInput& router = InterfaceInput::Install(*engine);
    LoadAtGate(0);
    ScrollList& list = Get<ScrollList>("Canvas/Shop/UpgradePanel/List");
    list.ScrollTo(5);
    // The step lets the scrolled list settle before the button's rectangle is read.
    Step();
    const Rect locked = Get<RectTransform>("Canvas/Shop/UpgradePanel/List/Row5/Buy").CanvasRect();
    EXPECT_EQ(router.HitTest(locked.center()), nullptr) << "the lock cover is over the buy button";
    list.ScrollTo(0);
    Step();
    const Rect open = Get<RectTransform>("Canvas/Shop/UpgradePanel/List/Row1/Buy").CanvasRect();
    // The open row is the counter-check: the same kind of point on an uncovered row does reach its
    // button, so the null above comes from the cover.
    EXPECT_EQ(router.HitTest(open.center()), &Get<Button>("Canvas/Shop/UpgradePanel/List/Row1/Buy"));
}

}  // namespace
}  // namespace qv::testing
