#include "player/CardManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/draw/SpriteRenderer.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/RectTransform.h"
#include "player/Orbit.h"
#include "player/Player.h"
#include "shop/ShopManager.h"
#include "support/SceneFixture.h"
#include "world/Spawner.h"

namespace qv::testing {
namespace {

int Field(const Component& c, const char* name) { return c.Type().FindField(name)->get(c).get<int>(); }

// The real game scene with a run going; the spawner is stopped so nothing but the cards acts.
class Cards : public SceneFixture {
  protected:
    void LoadGame(int language = 0) {
        engine->LoadSceneNow(1);
        SaveAndLoad::languageNum = language;
        Step();
        DataManager& p = *DataManager::Instance();
        p.tutorial = {true, true};
        p.wearHatNumber = -1;
        // The scene again, started for a player past the tutorial (no step held, the puff free).
        engine->LoadSceneNow(1);
        Step();
    }
    void StartRun() {
        LoadGame();
        Click("Canvas/StartGroup/StartButton");
        StepSeconds(1.8);
        ASSERT_TRUE(GameManager::gameStart);
        if (Spawner* s = Run().spawner()) s->StopAllCoroutines();
        Run().maxHealth = Run().currentHealth = 1e6f;
    }
    CardManager& Deck() { return Get<CardManager>("CardManager"); }
    CardManager::CardProperty& Card(int n) { return Deck().cardProperty[static_cast<std::size_t>(n)]; }
    static std::string CardPath(int n) { return "Canvas/CardPanel/Grid/Card" + std::to_string(n); }
    bool Shown(const std::string& path) { return Path(path)->activeSelf(); }
    bool PanelOpen() { return Deck().IsCardPanelShowing(); }
    int Pauses() { return SaveAndLoad::Instance()->timeScaleZeroNumber; }
    void LevelUp() {
        Run().currentExp = Run().CalculateNeedExp();
        Run().SetExp();
    }
    // Every card but these is at its maximum.
    void OnlyOffer(const std::vector<int>& offered) {
        for (int n = 0; n < CardManager::kCardCount; ++n)
            if (std::find(offered.begin(), offered.end(), n) == offered.end())
                Card(n).currentCardLevel = Card(n).maxCardLevel;
    }
    std::vector<int> Offered() {
        std::vector<int> shown;
        for (int n : Deck().selectedCards())
            if (n >= 0) shown.push_back(n);
        return shown;
    }
    // Waits out the button guard and taps the card.
    void Choose(int n) {
        StepSeconds(0.35);
        Click(CardPath(n));
        Step();
    }
    int CountNamed(const std::string& name) const {
        int n = 0;
        for (const auto& go : engine->objects()) n += go->name == name && !go->destroyed();
        return n;
    }
    std::string SpriteOf(const std::string& path) { return Get<SpriteRenderer>(path).sprite.name; }
    std::size_t Plays(const std::string& clip) const { return audio.RecordsOf(clip).size(); }
};

// ---- titles ----------------------------------------------------------------------------------

TEST_F(Cards, TitlesShowTheNextLevelBelowCard17AndTheNameAloneFrom17) {
    struct Case {
        int language, card, taken;
        const char* title;
    } cases[] = {
        {0, 0, 0, "Carapace\nLv.1"},      {0, 0, 2, "Carapace\nLv.3"}, {1, 0, 0, "갑각\nLv.1"},
        {2, 6, 1, "Țepi de arici\nLv.2"}, {3, 12, 0, "磁铁\nLv.1"},    {0, 16, 2, "Bone Spines\nLv.3"},
        {0, 17, 0, "Mother Maggot"},      {1, 19, 1, "추가 생명"},     {2, 20, 3, "Reîncărcare puf"},
        {3, 18, 2, "血肉之雨"},
    };
    const char* panelTitles[] = {"SELECT MUTATION!", "돌연변이 선택!", "ALEGE EVOLUARE!", "选择变异！"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        LoadGame(c.language);
        EXPECT_EQ(Get<Text>("Canvas/CardPanel/Banner/Title").text, panelTitles[c.language]);
        Card(c.card).currentCardLevel = c.taken;
        Deck().SetCardText();
        const Text& title = Get<Text>(CardPath(c.card) + "/Title");
        const Text& text = Get<Text>(CardPath(c.card) + "/Explanation");
        EXPECT_EQ(title.text, c.title);
        EXPECT_EQ(Deck().CardTitle(c.card, c.language), c.title);
        EXPECT_FALSE(text.text.empty());
        EXPECT_EQ(title.font.name == "arialFont", c.language == 3);
        EXPECT_EQ(text.font.name == "arialFont", c.language == 3);
        TearDown();
        SetUp();
    }
}

// ---- the draw --------------------------------------------------------------------------------

TEST_F(Cards, EveryPanelStopsTheRunWithThreeDifferentCardsBelowTheirMaximum) {
    StartRun();
    Card(17).maxCardLevel = 3;  // may be offered here
    Card(0).currentCardLevel = Card(0).maxCardLevel;
    Card(5).currentCardLevel = Card(5).maxCardLevel;
    const GameObject* grid = Path("Canvas/CardPanel/Grid");
    int motherMaggotOffers = 0;
    for (int panel = 0; panel < 30; ++panel) {
        SCOPED_TRACE(panel);
        const float distance = Run().distance;
        LevelUp();
        ASSERT_TRUE(PanelOpen());
        EXPECT_EQ(engine->timeScale(), 0);
        EXPECT_EQ(Pauses(), 1);
        const std::vector<int> shown = Offered();
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(std::set<int>(shown.begin(), shown.end()).size(), 3u);
        for (int n : shown) {
            EXPECT_LT(Card(n).currentCardLevel, Card(n).maxCardLevel) << n;
            motherMaggotOffers += n == 17;
        }
        // The shown cards stand first among the grid's children, in slot order; no other card shows.
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(grid->transform.children()[static_cast<std::size_t>(slot)]->name,
                      "Card" + std::to_string(shown[static_cast<std::size_t>(slot)]));
        int active = 0;
        for (const GameObject* child : grid->transform.children()) active += child->activeSelf();
        EXPECT_EQ(active, 3);
        // The rightmost card is taken unless it is the mother maggot, whose boost would end the loop.
        Choose(shown[2] == 17 ? shown[0] : shown[2]);
        StepSeconds(1.45);
        EXPECT_FLOAT_EQ(Run().distance, distance) << "game time stands still";
        StepSeconds(0.1);
        EXPECT_FALSE(PanelOpen());
        EXPECT_EQ(Pauses(), 0);
    }
    EXPECT_GT(motherMaggotOffers, 0) << "card 17 is offered when no level-up is queued";
}

TEST_F(Cards, TheMotherMaggotIsLeftOutWhileLevelUpsAreQueued) {
    StartRun();
    Card(17).maxCardLevel = 3;
    OnlyOffer({4, 9, 17});
    LevelUp();
    std::vector<int> shown = Offered();
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<int>{4, 9, 17}));
    Choose(4);
    StepSeconds(1.55);
    ASSERT_FALSE(PanelOpen());

    // One more level-up waits: this panel and the one it chains to leave card 17 out, offering
    // the two that remain.
    Run().tempChoiceCardNumber = 1;
    LevelUp();
    shown = Offered();
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<int>{4, 9}));
    Choose(9);
    StepSeconds(1.55);
    ASSERT_TRUE(PanelOpen()) << "the queued level-up follows at once";
    EXPECT_EQ(Run().tempChoiceCardNumber, 0);
    shown = Offered();
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<int>{4, 9}));
    Choose(4);
    StepSeconds(1.55);
    EXPECT_FALSE(PanelOpen());
    EXPECT_EQ(Pauses(), 0);
    EXPECT_EQ(Card(17).currentCardLevel, 0);
}

TEST_F(Cards, TwoLevelUpsDuringAPuffGiveTwoPanelsInARow) {
    StartRun();
    Card(17).maxCardLevel = 3;
    GameManager& gm = Run();
    gm.currentPuffNumber = 1;
    gm.ClickPuffButton();
    ASSERT_TRUE(gm.puffState);
    LevelUp();
    LevelUp();
    EXPECT_EQ(gm.tempChoiceCardNumber, 2);
    EXPECT_FALSE(PanelOpen());
    for (int f = 0; f < 60 * 10 && gm.puffState; ++f) Step();
    ASSERT_FALSE(gm.puffState);
    StepSeconds(0.5);
    ASSERT_TRUE(PanelOpen());
    EXPECT_EQ(gm.tempChoiceCardNumber, 1);
    std::vector<int> first = Offered();
    EXPECT_EQ(std::count(first.begin(), first.end(), 17), 0);
    Choose(first[0]);
    StepSeconds(1.55);
    ASSERT_TRUE(PanelOpen()) << "the second panel follows the first";
    EXPECT_EQ(gm.tempChoiceCardNumber, 0);
    std::vector<int> second = Offered();
    EXPECT_EQ(std::count(second.begin(), second.end(), 17), 0);
    EXPECT_EQ(Pauses(), 1);
    Choose(second[1]);
    StepSeconds(1.55);
    EXPECT_FALSE(PanelOpen());
    EXPECT_EQ(gm.tempChoiceCardNumber, 0);
    EXPECT_EQ(Pauses(), 0);
    EXPECT_EQ(engine->timeScale(), 1);
}

TEST_F(Cards, WithNothingToOfferNoPanelOpensAndTheQueueIsUsedUp) {
    StartRun();
    GameManager& gm = Run();
    OnlyOffer({});
    LevelUp();
    EXPECT_FALSE(PanelOpen());
    EXPECT_EQ(Pauses(), 0);
    gm.currentPuffNumber = 1;
    gm.ClickPuffButton();
    LevelUp();
    LevelUp();
    ASSERT_EQ(gm.tempChoiceCardNumber, 2);
    for (int f = 0; f < 60 * 10 && gm.puffState; ++f) Step();
    StepSeconds(0.6);
    EXPECT_FALSE(PanelOpen());
    EXPECT_EQ(gm.tempChoiceCardNumber, 0);
    EXPECT_EQ(Pauses(), 0);
    EXPECT_EQ(engine->timeScale(), 1);
    EXPECT_EQ(Field(gm, "level"), 3);
}

TEST_F(Cards, FewerThanThreeOfferableShowsWhatCanBeOffered) {
    struct Case {
        std::vector<int> offered;
        int chosen;
    } cases[] = {{{3}, 3}, {{8, 12}, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered.size());
        StartRun();
        OnlyOffer(c.offered);
        LevelUp();
        std::vector<int> shown = Offered();
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, c.offered);
        Choose(c.chosen);
        EXPECT_EQ(Card(c.chosen).currentCardLevel, 1);
        int broken = 0;
        for (int i = 0; i < 3; ++i) broken += Shown("Canvas/CardPanel/Grid/Destroyed" + std::to_string(i));
        EXPECT_EQ(broken, static_cast<int>(c.offered.size()) - 1);
        StepSeconds(1.55);
        EXPECT_FALSE(PanelOpen());
        EXPECT_EQ(Pauses(), 0);
        TearDown();
        SetUp();
    }
}

// ---- the choice ------------------------------------------------------------------------------

TEST_F(Cards, TapsDuringTheGuardAndAfterAChoiceDoNothing) {
    StartRun();
    const std::size_t opened = Plays("barricadePassClip");
    LevelUp();
    EXPECT_EQ(Plays("barricadePassClip"), opened + 1);
    const std::vector<int> shown = Offered();
    ASSERT_EQ(shown.size(), 3u);
    Click(CardPath(shown[0]));
    Step();
    EXPECT_EQ(Card(shown[0]).currentCardLevel, 0) << "a tap within 0.3 s of real time";
    EXPECT_EQ(Plays("flipCardClip"), 0u);
    EXPECT_FALSE(Get<Button>(CardPath(shown[0])).interactable);
    StepSeconds(0.3);
    EXPECT_TRUE(Get<Button>(CardPath(shown[0])).interactable);

    // Remember where the cards stand, then take the middle one.
    std::vector<Vec2> places;
    for (int n : shown) places.push_back(Get<RectTransform>(CardPath(n)).anchoredPosition);
    Click(CardPath(shown[1]));
    Step();
    EXPECT_EQ(Card(shown[1]).currentCardLevel, 1);
    EXPECT_EQ(Plays("flipCardClip"), 1u);
    EXPECT_TRUE(Shown(CardPath(shown[1])));
    EXPECT_EQ(Get<RectTransform>(CardPath(shown[1])).anchoredPosition, places[1])
        << "the chosen card stays put";
    for (int slot : {0, 2}) {
        const std::string broken = "Canvas/CardPanel/Grid/Destroyed" + std::to_string(slot);
        EXPECT_FALSE(Shown(CardPath(shown[static_cast<std::size_t>(slot)])));
        EXPECT_TRUE(Shown(broken));
        EXPECT_EQ(Get<RectTransform>(broken).anchoredPosition, places[static_cast<std::size_t>(slot)]);
    }
    EXPECT_FALSE(Shown("Canvas/CardPanel/Grid/Destroyed1"));

    // Second taps, on the chosen card and on a torn one, change nothing.
    Click(CardPath(shown[1]));
    Click(CardPath(shown[0]));
    Step();
    EXPECT_EQ(Card(shown[1]).currentCardLevel, 1);
    EXPECT_EQ(Card(shown[0]).currentCardLevel, 0);
    EXPECT_EQ(Plays("flipCardClip"), 1u);
    StepSeconds(1.5);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Shown("Canvas/CardPanel/Grid/Destroyed" + std::to_string(i)));
}

TEST_F(Cards, ThePanelClosesAfterOneAndAHalfSecondsOfRealTime) {
    StartRun();
    LevelUp();
    Choose(Offered()[0]);
    StepSeconds(1.4);
    EXPECT_TRUE(PanelOpen());
    EXPECT_EQ(engine->timeScale(), 0);
    StepSeconds(0.15);
    EXPECT_FALSE(PanelOpen());
    EXPECT_EQ(engine->timeScale(), 1);
    EXPECT_EQ(Pauses(), 0);

    // A pause that begins inside the panel's (the tutorial's, the settings') outlasts it.
    LevelUp();
    SaveAndLoad::Instance()->TimeScaleStopController();
    Choose(Offered()[0]);
    StepSeconds(1.55);
    EXPECT_FALSE(PanelOpen());
    EXPECT_EQ(Pauses(), 1);
    EXPECT_EQ(engine->timeScale(), 0);
    SaveAndLoad::Instance()->TimeScaleRestoreController();
    EXPECT_EQ(engine->timeScale(), 1);
}

TEST_F(Cards, AnEndedRunOpensNoPanel) {
    StartRun();
    Run().gameOver = true;
    Deck().ShuffleAndShowCard();
    EXPECT_FALSE(PanelOpen());
    EXPECT_EQ(Pauses(), 0);
}

// ---- the effects -----------------------------------------------------------------------------

TEST_F(Cards, EachCardsEffectAtLevelsZeroToTwoAndPastItsMaximumThroughAHat) {
    StartRun();
    GameManager& gm = Run();
    CardManager& deck = Deck();
    const int baseRevives = gm.reviveNumber;
    auto hat = [&](int card) {
        Get<ShopManager>("ShopManager").normalHatPro[5].cardAbilityNum = {card};
        DataManager::Instance()->wearHatNumber = 5;
        gm.ApplyHatCardAbility();
    };
    auto shownIndices = [&](const std::string& group, int count) {
        std::vector<int> on;
        for (int i = 0; i < count; ++i)
            if (Shown(group + std::to_string(i))) on.push_back(i);
        return on;
    };
    // L is the level before the card is applied, n how many times it has been applied.
    auto check = [&](int card, int L, int n) {
        SCOPED_TRACE("card " + std::to_string(card) + " level " + std::to_string(L));
        const float inc = Card(card).increaseAmount;
        switch (card) {
            case 0:
                EXPECT_NEAR(gm.multipleDefencePoint, std::pow(inc, L + 1), 1e-5);
                EXPECT_TRUE(Shown("Player/Body/Carapace"));
                EXPECT_EQ(SpriteOf("Player/Body/Carapace"),
                          "skill_carapace_" + std::to_string(std::min(L, 3)));
                break;
            case 1:
                EXPECT_NEAR(gm.multipleDecreaseHpDownSpeed, std::pow(inc, L + 1), 1e-5);
                break;
            case 2:
                EXPECT_NEAR(gm.multipleIncreaseAdditionalHp, inc * static_cast<float>(n), 1e-5);
                break;
            case 3:
                EXPECT_NEAR(gm.multipleIncreaseAdditionalExp, inc * static_cast<float>(n), 1e-5);
                break;
            case 4:
                EXPECT_NEAR(gm.multipleIncreaseGoldDropRate, inc * static_cast<float>(n), 1e-5);
                break;
            case 5:
                EXPECT_EQ(shownIndices("Player/Skills/Unicorn/Horn", 3), std::vector<int>{std::min(L, 2)});
                break;
            case 7:
                EXPECT_TRUE(Shown("Player/Skills/Tongue"));
                break;
            case 8:
                EXPECT_TRUE(Shown("Player/Body/Syringe"));
                EXPECT_EQ(SpriteOf("Player/Body/Syringe"), "skill_syringe_" + std::to_string(std::min(L, 2)));
                EXPECT_TRUE(deck.syringeActive());
                EXPECT_FLOAT_EQ(deck.syringeSpeedUp(), 5.0f * static_cast<float>(L + 1));
                EXPECT_NEAR(deck.syringeDefenseUpAmount, 0.4f + 0.2f * static_cast<float>(L), 1e-6);
                break;
            case 10:
                EXPECT_EQ(SpriteOf("Player/Skills/RottenMaggot"),
                          "skill_rotten_maggot_" + std::to_string(std::min(L, 2)));
                EXPECT_FLOAT_EQ(deck.rottenMaggotSpellSeconds(), 1.5f + 1.25f * static_cast<float>(L));
                EXPECT_TRUE(deck.rottenMaggotStarted());
                break;
            case 12: {
                EXPECT_TRUE(Shown("Player/Skills/Magnet"));
                EXPECT_TRUE(Shown("Player/Skills/MagnetField"));
                const float radii[] = {1.5f, 2.4f, 3.2f, 1.5f};
                EXPECT_FLOAT_EQ(Get<CircleCollider2D>("Player/Skills/Magnet").radius, radii[std::min(L, 3)]);
                EXPECT_FLOAT_EQ(Get<PointEffector2D>("Player/Skills/Magnet").forceMagnitude, -100);
                EXPECT_EQ(SpriteOf("Player/Skills/MagnetField"),
                          "skill_magnet_" + std::to_string(std::min(L, 2)));
                break;
            }
            case 13:
                EXPECT_TRUE(Shown("Overseer"));
                break;
            case 14:
                EXPECT_TRUE(Shown("Infestor"));
                break;
            case 15:
            case 16: {
                const std::string group =
                    card == 15 ? "Player/Skills/Teratomas/Teratoma" : "Player/Skills/OrbitSpines/Spine";
                const std::vector<std::vector<Vec3>> places = {
                    {{1, 0, 0}}, {{1, 0, 0}, {-1, 0, 0}}, {{1, 1, 0}, {-1, 1, 0}, {0, -1, 0}}, {}};
                const std::vector<Vec3>& want = places[static_cast<std::size_t>(std::min(L, 3))];
                EXPECT_EQ(shownIndices(group, 3).size(), want.size());
                for (std::size_t i = 0; i < want.size(); ++i) {
                    EXPECT_TRUE(Shown(group + std::to_string(i)));
                    // Placed at its position, then moved at once onto its circle in that direction.
                    const GameObject* body = Path(group + std::to_string(i));
                    const float radius = body->GetComponent<Orbit>()->radius;
                    const Vec3 at = body->transform.localPosition;
                    EXPECT_NEAR(at.x, want[i].Normalized().x * radius, 1e-4f);
                    EXPECT_NEAR(at.y, want[i].Normalized().y * radius, 1e-4f);
                }
                break;
            }
            case 19:
                EXPECT_EQ(gm.reviveNumber, baseRevives + n);
                break;
            case 20:
                EXPECT_EQ(Plays("chargeClip"), static_cast<std::size_t>(n));
                EXPECT_EQ(gm.currentPuffNumber, gm.maxPuffNumber);
                EXPECT_FLOAT_EQ(gm.currentPuffChargeTime, 0);
                break;
            default:
                break;
        }
        EXPECT_EQ(Card(card).currentCardLevel, L + 1);
    };
    const std::vector<int> table = {0, 1, 2, 3, 4, 5, 7, 8, 10, 12, 13, 14, 15, 16, 19, 20};
    for (int L = 0; L < 3; ++L)
        for (int card : table) {
            gm.currentPuffNumber = 0;
            gm.currentPuffChargeTime = 7;
            deck.ApplyCardAbility(card);
            check(card, L, L + 1);
        }
    for (int card : table) {
        const int max = Card(card).maxCardLevel;
        Card(card).currentCardLevel = max;
        gm.currentPuffNumber = 0;
        hat(card);
        check(card, max, 4);
    }
}

TEST_F(Cards, SpineScarabAndThirdEyeCardsRestartTheCreaturesLoops) {
    StartRun();
    CardManager& deck = Deck();
    for (int L = 0; L < 3; ++L) {
        SCOPED_TRACE(L);
        // Hedgehog: a whole volley at once, one spine more per level.
        const int spines = CountNamed("HedgehogProjectile");
        deck.ApplyCardAbility(6);
        EXPECT_EQ(CountNamed("HedgehogProjectile") - spines, L + 1);
        EXPECT_TRUE(Shown("Player/Body/Hedgehog"));
        EXPECT_EQ(SpriteOf("Player/Body/Hedgehog"), "skill_hedgehog_" + std::to_string(L));
        // Scarabs: one every half second until the volley is out.
        const int scarabs = CountNamed("ScarabProjectile");
        deck.ApplyCardAbility(9);
        StepSeconds(0.5 * L + 0.1);
        EXPECT_EQ(CountNamed("ScarabProjectile") - scarabs, L + 1);
        // Third eye: 3.75 s between bolts, times 0.6 per level.
        const double coolTime = 3.75 * std::pow(0.6, L);
        // Bolts leave the field within about a second, so each is counted when it appears.
        std::set<uint64_t> seen, fired;
        auto note = [&] {
            for (const auto& go : engine->objects())
                if (go->name == "ThirdEyeProjectile" && !seen.count(go->id())) fired.insert(go->id());
        };
        for (const auto& go : engine->objects())
            if (go->name == "ThirdEyeProjectile") seen.insert(go->id());
        auto stepNoting = [&](double seconds) {
            for (int f = 0; f < static_cast<int>(seconds * 60 + 0.5); ++f) {
                Step();
                note();
            }
        };
        deck.ApplyCardAbility(11);
        note();
        EXPECT_EQ(fired.size(), 1u);
        stepNoting(coolTime - 0.1);
        EXPECT_EQ(fired.size(), 1u);
        stepNoting(0.2);
        EXPECT_EQ(fired.size(), 2u);
    }
}

TEST_F(Cards, TheMotherMaggotCardStartsItsBoost) {
    StartRun();
    Deck().ApplyCardAbility(17);
    EXPECT_TRUE(Run().motherMaggotSummonState);
    EXPECT_TRUE(Run().invincibleState);
    EXPECT_FLOAT_EQ(GameManager::playerMoveSpeed, 30);
    EXPECT_TRUE(Shown("MotherMaggot"));
    EXPECT_EQ(Card(17).currentCardLevel, 1);
}

// ---- the syringe -----------------------------------------------------------------------------

TEST_F(Cards, TheSyringeBurstFadesInHalfASecondAndNeverOverlaps) {
    StartRun();
    GameManager& gm = Run();
    CardManager& deck = Deck();
    engine->log().TakeNew();
    gm.TakeDamage(20);
    EXPECT_FALSE(deck.syringeBurstRunning()) << "no syringe taken yet";
    deck.ApplyCardAbility(8);
    gm.TakeDamage(20);
    EXPECT_TRUE(deck.syringeBurstRunning());
    EXPECT_NEAR(GameManager::playerMoveSpeed, gm.moveSpeed + 5, 0.2);
    EXPECT_FLOAT_EQ(gm.syringeDefencePoint, 0.4f);
    StepSeconds(0.25);
    const float halfway = GameManager::playerMoveSpeed;
    EXPECT_NEAR(halfway, gm.moveSpeed + 2.5f, 0.2);
    gm.TakeDamage(20);  // inside the burst: no second one
    Step();
    EXPECT_LT(GameManager::playerMoveSpeed, halfway);
    StepSeconds(0.3);
    EXPECT_FALSE(deck.syringeBurstRunning());
    EXPECT_EQ(GameManager::playerMoveSpeed, gm.moveSpeed) << "exactly the normal speed again";
    EXPECT_FLOAT_EQ(gm.syringeDefencePoint, 0);
    EXPECT_EQ(Plays("syringeClip"), 1u);
    const auto lines = engine->log().TakeNew();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ActivateSyringe"), 1);
}

TEST_F(Cards, TheSyringeIsRefusedDuringBoostsAndFasterScrollingAndAfterTheRun) {
    struct Case {
        const char* what;
        bool GameManager::*flag;
        float speed;  // 0: the normal speed
    } cases[] = {
        {"boost", &GameManager::boostState, 0},
        {"puff", &GameManager::puffState, 0},
        {"mother maggot", &GameManager::motherMaggotSummonState, 0},
        {"run over", &GameManager::gameOver, 0},
        {"faster than normal", nullptr, 20},
    };
    StartRun();
    GameManager& gm = Run();
    CardManager& deck = Deck();
    deck.ApplyCardAbility(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.flag) gm.*c.flag = true;
        GameManager::playerMoveSpeed = c.speed > 0 ? c.speed : gm.moveSpeed;
        const float before = GameManager::playerMoveSpeed;
        deck.ActivateSyringe();
        Step();
        EXPECT_FALSE(deck.syringeBurstRunning());
        EXPECT_FLOAT_EQ(GameManager::playerMoveSpeed, before);
        EXPECT_FLOAT_EQ(gm.syringeDefencePoint, 0);
        if (c.flag) gm.*c.flag = false;
    }
}

// ---- the rotten maggot -----------------------------------------------------------------------

TEST_F(Cards, TheRottenMaggotSpellsAndRestsAndALaterLevelLengthensTheNextSpell) {
    StartRun();
    CardManager& deck = Deck();
    deck.ApplyCardAbility(10);
    EXPECT_TRUE(deck.rottenMaggotInvincibile) << "the first spell begins at once";
    EXPECT_TRUE(Shown("Player/Skills/RottenMaggot"));
    const float health = Run().currentHealth;
    Run().TakeDamage(50);
    EXPECT_FLOAT_EQ(Run().currentHealth, health);
    StepSeconds(1.45);
    EXPECT_TRUE(deck.rottenMaggotInvincibile);
    StepSeconds(0.1);
    EXPECT_FALSE(deck.rottenMaggotInvincibile);
    EXPECT_FALSE(Shown("Player/Skills/RottenMaggot"));
    deck.ApplyCardAbility(10);  // during the rest: the next spell is 2.75 s
    StepSeconds(11.85);         // 13.4 s
    EXPECT_FALSE(deck.rottenMaggotInvincibile);
    StepSeconds(0.15);
    EXPECT_TRUE(deck.rottenMaggotInvincibile);
    EXPECT_EQ(Plays("rottenMaggotClip"), 2u);
    StepSeconds(2.6);
    EXPECT_TRUE(deck.rottenMaggotInvincibile);
    StepSeconds(0.2);
    EXPECT_FALSE(deck.rottenMaggotInvincibile);
}

TEST_F(Cards, TheRottenMaggotSkipsItsSpellDuringABoost) {
    StartRun();
    CardManager& deck = Deck();
    Run().boostState = true;
    deck.ApplyCardAbility(10);
    EXPECT_FALSE(deck.rottenMaggotInvincibile);
    StepSeconds(1);
    Run().boostState = false;
    StepSeconds(10.9);
    EXPECT_FALSE(deck.rottenMaggotInvincibile);
    StepSeconds(0.2);
    EXPECT_TRUE(deck.rottenMaggotInvincibile) << "the next try comes 12 s later";
}

}  // namespace
}  // namespace qv::testing
