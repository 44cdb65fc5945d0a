/*
 * Plays the level-up cards in the real game scene, from the draw and the tap to what each card
 * changes. The fixture starts a run; a test then fills the experience, which opens the panel and
 * stops game time, or hands a card straight to ApplyCardAbility. Panel waits run on real time, as
 * game time stands at 0 meanwhile. Expected effects sit in two tables that one test reads by field
 * name or object path. Run(), Deck() and Card() need the scene loaded, and some run state is
 * static, such as playerMoveSpeed.
 */
#include "player/CardManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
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

// Reads an int through the component's type description instead of a member access. The name must
// be a registered field, since the lookup result is used directly.
int Field(const Component& c, const char* name) { return c.Type().FindField(name)->get(c).get<int>(); }

// The real game scene with a run going; the spawner is stopped so nothing but the cards acts.
class Cards : public SceneFixture {
  protected:
    // Loads the scene twice. The first load provides the DataManager whose saved values are
    // changed here; the second starts the scene again with those values and the chosen language.
    void LoadGame(int language = 0) {
        engine->LoadSceneNow(1);
        SaveAndLoad::languageNum = language;
        Step();
        DataManager& p = *DataManager::Instance();
        p.tutorial = {true, true};
        // -1 is no index into the hats, so no worn hat adds a card level of its own.
        p.wearHatNumber = -1;
        // The scene again, started for a player past the tutorial (no step held, the puff free).
        engine->LoadSceneNow(1);
        Step();
    }
    // Goes through the real start button and waits until the run has begun. A failed ASSERT here
    // leaves this helper only; the calling test goes on.
    void StartRun() {
        LoadGame();
        Click("Canvas/StartGroup/StartButton");
        StepSeconds(1.8);
        ASSERT_TRUE(GameManager::gameStart);
        if (Spawner* s = Run().spawner()) s->StopAllCoroutines();
        // Enough health that neither the steady loss nor the damage dealt in a test ends the run.
        Run().maxHealth = Run().currentHealth = 1e6f;
    }
    CardManager& Deck() { return Get<CardManager>("CardManager"); }
    // Inside the fixture this name hides the enum type Card, which is why the tests below write
    // qv::Card for the type.
    CardManager::CardProperty& Card(int n) { return Deck().cardProperty[static_cast<std::size_t>(n)]; }
    static std::string CardPath(int n) { return "Canvas/CardPanel/Grid/Card" + std::to_string(n); }
    bool Shown(const std::string& path) { return Path(path)->activeSelf(); }
    bool PanelOpen() { return Deck().IsCardPanelShowing(); }
    // The number of pauses now held. Game time runs again when the last one is released, so a
    // panel that forgot its release would show here as a count above 0.
    int Pauses() { return SaveAndLoad::Instance()->timeScaleZeroNumber; }
    // Gives exactly the experience needed and lets the game notice it. The panel opens within this
    // call, unless a puff is running; then the level-up is queued in tempChoiceCardNumber.
    void LevelUp() {
        Run().currentExp = Run().CalculateNeedExp();
        Run().SetExp();
    }
    // Every card but these is at its maximum.
    void OnlyOffer(const std::vector<int>& offered) {
        // A full card is not drawn, so the draw is left with the listed ones. Those are not
        // touched: a listed card must already be below its own maximum to be offered.
        for (int n = 0; n < CardManager::kCardCount; ++n)
            if (std::find(offered.begin(), offered.end(), n) == offered.end())
                Card(n).currentCardLevel = Card(n).maxCardLevel;
    }
    std::vector<int> Offered() {
        std::vector<int> shown;
        // A negative entry is an empty slot and is skipped. With three cards the result's index is
        // the slot number; with fewer it need not be.
        for (int n : Deck().selectedCards())
            if (n >= 0) shown.push_back(n);
        return shown;
    }
    // Waits out the button guard and taps the card.
    void Choose(int n) {
        // 0.35 s is just past the 0.3 s in which taps are ignored. The step after the click lets
        // the choice take effect, so on return the closing time has already run for about a frame.
        StepSeconds(0.35);
        Click(CardPath(n));
        Step();
    }
    int CountNamed(const std::string& name) const {
        int n = 0;
        // Destroyed objects can still stand in the engine's list, so they are left out of the
        // count.
        for (const auto& go : engine->objects()) n += go->name == name && !go->destroyed();
        return n;
    }
    std::string SpriteOf(const std::string& path) { return Get<SpriteRenderer>(path).sprite.name; }
    // Counts since the engine was set up, so a test whose clip may have played before compares
    // with an earlier count.
    std::size_t Plays(const std::string& clip) const { return audio.RecordsOf(clip).size(); }
};

// ---- titles ----------------------------------------------------------------------------------

TEST_F(Cards, TitlesShowTheNextLevelBelowCard17AndTheNameAloneFrom17) {
    // "taken" is the level already reached, and the title names the one to come: 2 taken gives
    // "Lv.3". Cards 17 and up show the bare name whatever was taken.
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
        // The level is written directly into the card, so the texts have to be rebuilt by hand
        // before they are read.
        Card(c.card).currentCardLevel = c.taken;
        Deck().SetCardText();
        const Text& title = Get<Text>(CardPath(c.card) + "/Title");
        const Text& text = Get<Text>(CardPath(c.card) + "/Explanation");
        EXPECT_EQ(title.text, c.title);
        EXPECT_EQ(Deck().CardTitle(c.card, c.language), c.title);
        EXPECT_FALSE(text.text.empty());
        // Compares two truth values, so the check works both ways: language 3 must use this font
        // and the others must not.
        EXPECT_EQ(title.font.name == "arialFont", c.language == 3);
        EXPECT_EQ(text.font.name == "arialFont", c.language == 3);
        // Rebuilds the whole fixture, so no level or text of this case reaches the next. The
        // references taken above are dead from here on; the framework's own TearDown then ends the
        // last SetUp.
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
    // The draw varies, so thirty panels are opened to make a repeated card, a full card or a
    // missing card 17 likely to show.
    for (int panel = 0; panel < 30; ++panel) {
        SCOPED_TRACE(panel);
        // Distance grows only while game time runs, so an unchanged value after the wait shows
        // that the run really stood still.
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
        // The torn cards are children of the grid too, so a total of three also shows that none of
        // them is left over from the panel before.
        for (const GameObject* child : grid->transform.children()) active += child->activeSelf();
        EXPECT_EQ(active, 3);
        // The rightmost card is taken unless it is the mother maggot, whose boost would end the loop.
        Choose(shown[2] == 17 ? shown[0] : shown[2]);
        // The two waits enclose the 1.5 s after the tap: about 1.47 s with the frame spent in
        // Choose, then about 1.57 s.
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
    // With exactly three candidates the draw has to offer them all, so the presence of card 17
    // does not depend on luck. The order still does, hence the sorting.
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
    // The count is used up as the chained panel opens, yet card 17 is still left out of that
    // panel.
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

// While the puff runs the level-ups are only counted. Afterwards each panel takes one from the
// count, 2 to 1 to 0, and the second opens when the first closes, without another level-up.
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
    // Limited to ten seconds of frames, so a puff that does not end fails the next check instead
    // of hanging the test.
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
    // Still one pause: the first panel gave its own back before or as the second took one.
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
    // An empty list puts every card at its maximum, so the draw finds nothing.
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
    // Queued level-ups must be used up even though no panel opened for them; otherwise they would
    // still be waiting after the puff.
    EXPECT_EQ(gm.tempChoiceCardNumber, 0);
    EXPECT_EQ(Pauses(), 0);
    EXPECT_EQ(engine->timeScale(), 1);
    // All three level-ups raised the level, though none of them brought a card.
    EXPECT_EQ(Field(gm, "level"), 3);
}

// An empty slot shows neither a card nor a torn one. Each offered card that was not chosen leaves
// one torn card, so one offer gives 0 and two offers give 1.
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
    // Taken before the level-up, because the same sound may already have played while the run
    // started.
    const std::size_t opened = Plays("barricadePassClip");
    LevelUp();
    EXPECT_EQ(Plays("barricadePassClip"), opened + 1);
    const std::vector<int> shown = Offered();
    ASSERT_EQ(shown.size(), 3u);
    // Tapped in the frame the panel opened, inside the guard, so neither the level nor the flip
    // sound may change.
    Click(CardPath(shown[0]));
    Step();
    EXPECT_EQ(Card(shown[0]).currentCardLevel, 0) << "a tap within 0.3 s of real time";
    EXPECT_EQ(Plays("flipCardClip"), 0u);
    EXPECT_FALSE(Get<Button>(CardPath(shown[0])).interactable);
    StepSeconds(0.3);
    EXPECT_TRUE(Get<Button>(CardPath(shown[0])).interactable);

    // Remember where the cards stand, then take the middle one.
    std::vector<Vec2> places;
    // The places must be noted before the tap: the torn cards are then compared with where the
    // cards they replace stood.
    for (int n : shown) places.push_back(Get<RectTransform>(CardPath(n)).anchoredPosition);
    Click(CardPath(shown[1]));
    Step();
    EXPECT_EQ(Card(shown[1]).currentCardLevel, 1);
    EXPECT_EQ(Plays("flipCardClip"), 1u);
    EXPECT_TRUE(Shown(CardPath(shown[1])));
    EXPECT_EQ(Get<RectTransform>(CardPath(shown[1])).anchoredPosition, places[1])
        << "the chosen card stays put";
    // The middle card was taken, so slots 0 and 2 are the ones torn. Torn cards are numbered by
    // slot, not by card.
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
    // By now the panel has closed and has put the torn cards away, ready for the next draw.
    StepSeconds(1.5);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Shown("Canvas/CardPanel/Grid/Destroyed" + std::to_string(i)));
}

// The closing time is counted from the tap, not from the opening, and passes although game time is
// 0. The first check comes at about 1.42 s, the second at about 1.57 s.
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
    // Now two pauses are held. The closing panel may give back only its own, which leaves 1 and
    // keeps game time at 0 until the other is released.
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
    // The draw is called directly, so it is the draw itself that has to refuse once the run is
    // over.
    Run().gameOver = true;
    Deck().ShuffleAndShowCard();
    EXPECT_FALSE(PanelOpen());
    EXPECT_EQ(Pauses(), 0);
}

// ---- the effects -----------------------------------------------------------------------------

// What a card changes, read after it is applied: the card, its level then, what is read and the
// value. "shown:", "sprite:", "indices:" (which of the three numbered children are shown) and
// "directions:" (where the shown ones sit on their circle, as unit vectors) read the object at the
// path; the other names are the run's and the deck's fields.
struct Effect {
    Card card;
    int level;
    const char* field;
    // A braced list such as {0} becomes a JSON array, but empty braces would become null, so rows
    // that expect nothing shown spell out Json::array().
    Json value;
};

// Each card taken once, twice and three times from level 0, all cards in turn each round. Level 0
// marks what holds after every time the card is applied, through a hat too.
const std::vector<Effect> kTaken = {
    {Card::Carapace, 1, "multipleDefencePoint", 0.85},
    {Card::Carapace, 2, "multipleDefencePoint", 0.7225},
    {Card::Carapace, 3, "multipleDefencePoint", 0.614125},
    {Card::Carapace, 0, "shown:Player/Body/Carapace", true},
    {Card::Carapace, 1, "sprite:Player/Body/Carapace", "skill_carapace_0"},
    {Card::Carapace, 2, "sprite:Player/Body/Carapace", "skill_carapace_1"},
    {Card::Carapace, 3, "sprite:Player/Body/Carapace", "skill_carapace_2"},
    {Card::SlowMetabolism, 1, "multipleDecreaseHpDownSpeed", 0.9},
    {Card::SlowMetabolism, 2, "multipleDecreaseHpDownSpeed", 0.81},
    {Card::SlowMetabolism, 3, "multipleDecreaseHpDownSpeed", 0.729},
    {Card::IronStomach, 1, "multipleIncreaseAdditionalHp", 0.2},
    {Card::IronStomach, 2, "multipleIncreaseAdditionalHp", 0.4},
    {Card::IronStomach, 3, "multipleIncreaseAdditionalHp", 0.6},
    {Card::FastEvolution, 1, "multipleIncreaseAdditionalExp", 0.2},
    {Card::FastEvolution, 2, "multipleIncreaseAdditionalExp", 0.4},
    {Card::FastEvolution, 3, "multipleIncreaseAdditionalExp", 0.6},
    {Card::GoldRush, 1, "multipleIncreaseGoldDropRate", 0.25},
    {Card::GoldRush, 2, "multipleIncreaseGoldDropRate", 0.5},
    {Card::GoldRush, 3, "multipleIncreaseGoldDropRate", 0.75},
    {Card::UnicornHorn, 1, "indices:Player/Skills/Unicorn/Horn", {0}},
    {Card::UnicornHorn, 2, "indices:Player/Skills/Unicorn/Horn", {1}},
    {Card::UnicornHorn, 3, "indices:Player/Skills/Unicorn/Horn", {2}},
    {Card::LongTongue, 0, "shown:Player/Skills/Tongue", true},
    {Card::Syringe, 0, "shown:Player/Body/Syringe", true},
    {Card::Syringe, 1, "sprite:Player/Body/Syringe", "skill_syringe_0"},
    {Card::Syringe, 2, "sprite:Player/Body/Syringe", "skill_syringe_1"},
    {Card::Syringe, 3, "sprite:Player/Body/Syringe", "skill_syringe_2"},
    {Card::Syringe, 0, "syringeActive", true},
    {Card::Syringe, 1, "syringeSpeedUp", 5},
    {Card::Syringe, 2, "syringeSpeedUp", 10},
    {Card::Syringe, 3, "syringeSpeedUp", 15},
    {Card::Syringe, 1, "syringeDefenseUpAmount", 0.4},
    {Card::Syringe, 2, "syringeDefenseUpAmount", 0.6},
    {Card::Syringe, 3, "syringeDefenseUpAmount", 0.8},
    {Card::RottenMaggot, 1, "sprite:Player/Skills/RottenMaggot", "skill_rotten_maggot_0"},
    {Card::RottenMaggot, 2, "sprite:Player/Skills/RottenMaggot", "skill_rotten_maggot_1"},
    {Card::RottenMaggot, 3, "sprite:Player/Skills/RottenMaggot", "skill_rotten_maggot_2"},
    {Card::RottenMaggot, 1, "rottenMaggotSpellSeconds", 1.5},
    {Card::RottenMaggot, 2, "rottenMaggotSpellSeconds", 2.75},
    {Card::RottenMaggot, 3, "rottenMaggotSpellSeconds", 4},
    {Card::RottenMaggot, 0, "rottenMaggotStarted", true},
    {Card::Magnet, 0, "shown:Player/Skills/Magnet", true},
    {Card::Magnet, 0, "shown:Player/Skills/MagnetField", true},
    {Card::Magnet, 1, "magnet radius", 1.5},
    {Card::Magnet, 2, "magnet radius", 2.4},
    {Card::Magnet, 3, "magnet radius", 3.2},
    {Card::Magnet, 0, "magnet force", -100},
    {Card::Magnet, 1, "sprite:Player/Skills/MagnetField", "skill_magnet_0"},
    {Card::Magnet, 2, "sprite:Player/Skills/MagnetField", "skill_magnet_1"},
    {Card::Magnet, 3, "sprite:Player/Skills/MagnetField", "skill_magnet_2"},
    {Card::Overseer, 0, "shown:Overseer", true},
    {Card::Infestor, 0, "shown:Infestor", true},
    {Card::Teratomas, 1, "indices:Player/Skills/Teratomas/Teratoma", {0}},
    {Card::Teratomas, 2, "indices:Player/Skills/Teratomas/Teratoma", {0, 1}},
    {Card::Teratomas, 3, "indices:Player/Skills/Teratomas/Teratoma", {0, 1, 2}},
    {Card::Teratomas, 1, "directions:Player/Skills/Teratomas/Teratoma", {{1, 0}}},
    {Card::Teratomas, 2, "directions:Player/Skills/Teratomas/Teratoma", {{1, 0}, {-1, 0}}},
    {Card::Teratomas,
     3,
     "directions:Player/Skills/Teratomas/Teratoma",
     {{0.70710678, 0.70710678}, {-0.70710678, 0.70710678}, {0, -1}}},
    {Card::BoneSpines, 1, "indices:Player/Skills/OrbitSpines/Spine", {0}},
    {Card::BoneSpines, 2, "indices:Player/Skills/OrbitSpines/Spine", {0, 1}},
    {Card::BoneSpines, 3, "indices:Player/Skills/OrbitSpines/Spine", {0, 1, 2}},
    {Card::BoneSpines, 1, "directions:Player/Skills/OrbitSpines/Spine", {{1, 0}}},
    {Card::BoneSpines, 2, "directions:Player/Skills/OrbitSpines/Spine", {{1, 0}, {-1, 0}}},
    {Card::BoneSpines,
     3,
     "directions:Player/Skills/OrbitSpines/Spine",
     {{0.70710678, 0.70710678}, {-0.70710678, 0.70710678}, {0, -1}}},
    {Card::ExtraLife, 1, "revives added", 1},
    {Card::ExtraLife, 2, "revives added", 2},
    {Card::ExtraLife, 3, "revives added", 3},
    {Card::PuffRefill, 1, "chargeClip plays", 1},
    {Card::PuffRefill, 2, "chargeClip plays", 2},
    {Card::PuffRefill, 3, "chargeClip plays", 3},
    {Card::PuffRefill, 0, "puffs short of the maximum", 0},
    {Card::PuffRefill, 0, "currentPuffChargeTime", 0},
};

// Then each card set to its maximum and given once more by a worn hat.
const std::vector<Effect> kPastItsMaximum = {
    {Card::Carapace, 5, "multipleDefencePoint", 0.4437053125},
    {Card::Carapace, 5, "sprite:Player/Body/Carapace", "skill_carapace_3"},
    {Card::SlowMetabolism, 5, "multipleDecreaseHpDownSpeed", 0.59049},
    {Card::IronStomach, 6, "multipleIncreaseAdditionalHp", 0.8},
    {Card::FastEvolution, 6, "multipleIncreaseAdditionalExp", 0.8},
    {Card::GoldRush, 5, "multipleIncreaseGoldDropRate", 1.0},
    {Card::UnicornHorn, 4, "indices:Player/Skills/Unicorn/Horn", {2}},
    {Card::Syringe, 4, "sprite:Player/Body/Syringe", "skill_syringe_2"},
    {Card::Syringe, 4, "syringeSpeedUp", 20},
    {Card::Syringe, 4, "syringeDefenseUpAmount", 1.0},
    {Card::RottenMaggot, 4, "sprite:Player/Skills/RottenMaggot", "skill_rotten_maggot_2"},
    {Card::RottenMaggot, 4, "rottenMaggotSpellSeconds", 5.25},
    {Card::Magnet, 4, "magnet radius", 1.5},
    {Card::Magnet, 4, "sprite:Player/Skills/MagnetField", "skill_magnet_2"},
    {Card::Teratomas, 4, "indices:Player/Skills/Teratomas/Teratoma", Json::array()},
    {Card::BoneSpines, 4, "indices:Player/Skills/OrbitSpines/Spine", Json::array()},
    {Card::ExtraLife, 3, "revives added", 4},
    {Card::PuffRefill, 6, "chargeClip plays", 4},
};

// Equal, numbers to within 1e-5 at any depth.
bool Near(const Json& got, const Json& want) {
    // The game holds floats, so 0.614125 does not come back exactly. A truth value is not a number
    // in JSON, so true does not pass for 1.
    if (want.is_number()) return got.is_number() && std::fabs(got.get<double>() - want.get<double>()) < 1e-5;
    if (want.is_array()) {
        // The size is compared first; that keeps the loop inside both arrays and makes a missing
        // or extra entry a mismatch.
        if (!got.is_array() || got.size() != want.size()) return false;
        for (std::size_t i = 0; i < want.size(); ++i)
            if (!Near(got[i], want[i])) return false;
        return true;
    }
    // Strings and truth values must match exactly.
    return got == want;
}

// Applies each card three times and once more through a hat, reading the result right after each
// call. No frame is stepped in between, so nothing has moved, drained or recharged when a value is
// read.
TEST_F(Cards, EachCardsEffectAtLevelsOneToThreeAndPastItsMaximumThroughAHat) {
    StartRun();
    GameManager& gm = Run();
    CardManager& deck = Deck();
    // The run may begin with revives of its own, so the rows count from this number.
    const int baseRevives = gm.reviveNumber;
    // Lists which of the objects numbered 0 to 2 are shown: with only "Horn1" active, the group
    // ".../Horn" gives [1].
    auto shownIndices = [&](const std::string& group) {
        Json on = Json::array();
        for (int i = 0; i < 3; ++i)
            if (Shown(group + std::to_string(i))) on.push_back(i);
        return on;
    };
    // Each entry is a function, so the value is read when a row is checked and not when the map is
    // built.
    const std::map<std::string, std::function<Json()>> fields = {
        {"multipleDefencePoint", [&] { return Json(gm.multipleDefencePoint); }},
        {"multipleDecreaseHpDownSpeed", [&] { return Json(gm.multipleDecreaseHpDownSpeed); }},
        {"multipleIncreaseAdditionalHp", [&] { return Json(gm.multipleIncreaseAdditionalHp); }},
        {"multipleIncreaseAdditionalExp", [&] { return Json(gm.multipleIncreaseAdditionalExp); }},
        {"multipleIncreaseGoldDropRate", [&] { return Json(gm.multipleIncreaseGoldDropRate); }},
        {"revives added", [&] { return Json(gm.reviveNumber - baseRevives); }},
        {"puffs short of the maximum", [&] { return Json(gm.maxPuffNumber - gm.currentPuffNumber); }},
        {"currentPuffChargeTime", [&] { return Json(gm.currentPuffChargeTime); }},
        {"chargeClip plays", [&] { return Json(Plays("chargeClip")); }},
        {"syringeActive", [&] { return Json(deck.syringeActive()); }},
        {"syringeSpeedUp", [&] { return Json(deck.syringeSpeedUp()); }},
        {"syringeDefenseUpAmount", [&] { return Json(deck.syringeDefenseUpAmount); }},
        {"rottenMaggotSpellSeconds", [&] { return Json(deck.rottenMaggotSpellSeconds()); }},
        {"rottenMaggotStarted", [&] { return Json(deck.rottenMaggotStarted()); }},
        {"magnet radius", [&] { return Json(Get<CircleCollider2D>("Player/Skills/Magnet").radius); }},
        {"magnet force", [&] { return Json(Get<PointEffector2D>("Player/Skills/Magnet").forceMagnitude); }},
    };
    auto read = [&](const std::string& field) -> Json {
        const auto colon = field.find(':');
        // A row without a colon names an entry of the map. A misspelt name makes at() throw, which
        // fails the test instead of skipping the row.
        if (colon == std::string::npos) return fields.at(field)();
        const std::string kind = field.substr(0, colon), path = field.substr(colon + 1);
        if (kind == "shown") return Shown(path);
        if (kind == "sprite") return SpriteOf(path);
        if (kind == "indices") return shownIndices(path);
        Json directions = Json::array();  // "directions"
        for (const Json& i : shownIndices(path)) {
            const GameObject* body = Path(path + std::to_string(i.get<int>()));
            // Dividing by the orbit's radius leaves the direction alone, so the table need not
            // know how large the circle is. One body stands at 0 degrees, two at 0 and 180, three
            // at 45, 135 and 270.
            const float radius = body->GetComponent<Orbit>()->radius;
            const Vec3 at = body->transform.localPosition;
            directions.push_back({at.x / radius, at.y / radius});
        }
        return directions;
    };
    // Collects the rows of this card at this level, then adds its level 0 rows, taken from kTaken
    // even when the other table is being checked, since those hold after every application.
    auto check = [&](const std::vector<Effect>& table, qv::Card card, int level) {
        const int n = static_cast<int>(card);
        EXPECT_EQ(Card(n).currentCardLevel, level) << "card " << n;
        std::vector<Effect> rows;
        for (const Effect& e : table)
            if (e.card == card && e.level == level) rows.push_back(e);
        for (const Effect& e : kTaken)
            if (e.card == card && e.level == 0) rows.push_back(e);
        for (const Effect& e : rows) {
            const Json got = read(e.field);
            EXPECT_TRUE(Near(got, e.value)) << "card " << n << " at level " << level << ", " << e.field
                                            << ": " << got.dump() << ", expected " << e.value.dump();
        }
    };
    // The cards come from the table, in the order they first appear, so a card added there is
    // tested without a change here.
    std::vector<qv::Card> cards;
    for (const Effect& e : kTaken)
        if (std::find(cards.begin(), cards.end(), e.card) == cards.end()) cards.push_back(e.card);
    // Levels are the outer loop, so from the second round on each card is applied while the
    // effects of all the others are in place. A card that disturbed another's value would be
    // noticed.
    for (int level = 1; level <= 3; ++level)
        for (qv::Card card : cards) {
            // The puffs are emptied and a charge time is set before every card, so a full store
            // and a time of 0 can be credited to the refill card.
            gm.currentPuffNumber = 0;
            gm.currentPuffChargeTime = 7;
            deck.ApplyCardAbility(static_cast<int>(card));
            check(kTaken, card, level);
        }
    for (qv::Card card : cards) {
        const int n = static_cast<int>(card);
        // Writes the level without applying the card, which separates two kinds of effect.
        // Carapace follows the level: at 5 it is 0.85 to the fifth power, 0.4437. IronStomach adds
        // 0.2 per application: after four it is 0.8, though its level reads 6.
        Card(n).currentCardLevel = Card(n).maxCardLevel;
        gm.currentPuffNumber = 0;
        // Hat 5 is made to carry this one card, and wearing it makes ApplyHatCardAbility apply
        // that card. The level then goes one past the maximum, as a hat is not held back by it.
        Get<ShopManager>("ShopManager").normalHatPro[5].cardAbilityNum = {n};
        DataManager::Instance()->wearHatNumber = 5;
        gm.ApplyHatCardAbility();
        check(kPastItsMaximum, card, Card(n).maxCardLevel + 1);
    }
    // Every row names a level its card reached: none is left unchecked.
    for (const Effect& e : kTaken) EXPECT_TRUE(e.level >= 0 && e.level <= 3) << e.field;
    for (const Effect& e : kPastItsMaximum)
        EXPECT_EQ(e.level, Card(static_cast<int>(e.card)).maxCardLevel + 1) << e.field;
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
        // The first scarab comes at once and the others at half-second steps: at the third level
        // they appear at 0, 0.5 and 1 s, all within the 1.1 s waited.
        StepSeconds(0.5 * L + 0.1);
        EXPECT_EQ(CountNamed("ScarabProjectile") - scarabs, L + 1);
        // Third eye: 3.75 s between bolts, times 0.6 per level.
        const double coolTime = 3.75 * std::pow(0.6, L);
        // Bolts leave the field within about a second, so each is counted when it appears.
        std::set<uint64_t> seen, fired;
        // Bolts are told apart by object id and kept in a set, so one seen in many frames counts
        // once and one that has gone still counts.
        auto note = [&] {
            for (const auto& go : engine->objects())
                if (go->name == "ThirdEyeProjectile" && !seen.count(go->id())) fired.insert(go->id());
        };
        // Has to run before the card is applied: bolts still in flight from the level before are
        // set aside and not counted as new.
        for (const auto& go : engine->objects())
            if (go->name == "ThirdEyeProjectile") seen.insert(go->id());
        // Looks after every single frame, so that a bolt cannot appear and vanish between two
        // looks.
        auto stepNoting = [&](double seconds) {
            for (int f = 0; f < static_cast<int>(seconds * 60 + 0.5); ++f) {
                Step();
                note();
            }
        };
        deck.ApplyCardAbility(11);
        note();
        // The first bolt leaves within the call that applies the card, before any frame.
        EXPECT_EQ(fired.size(), 1u);
        // Brackets the second bolt: at the second level there is still one after 2.15 s and there
        // are two after 2.35 s.
        stepNoting(coolTime - 0.1);
        EXPECT_EQ(fired.size(), 1u);
        stepNoting(0.2);
        EXPECT_EQ(fired.size(), 2u);
    }
}

// Everything is read straight after the call, so the boost's state, speed and object must be in
// place without a frame passing.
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
    // Empties the log, so that the count at the end covers this test's lines only.
    engine->log().TakeNew();
    gm.TakeDamage(20);
    EXPECT_FALSE(deck.syringeBurstRunning()) << "no syringe taken yet";
    deck.ApplyCardAbility(8);
    gm.TakeDamage(20);
    EXPECT_TRUE(deck.syringeBurstRunning());
    // The extra speed is 5 at the start and shrinks evenly, so after 0.25 of 0.5 s half of it,
    // 2.5, is left.
    EXPECT_NEAR(GameManager::playerMoveSpeed, gm.moveSpeed + 5, 0.2);
    EXPECT_FLOAT_EQ(gm.syringeDefencePoint, 0.4f);
    StepSeconds(0.25);
    const float halfway = GameManager::playerMoveSpeed;
    EXPECT_NEAR(halfway, gm.moveSpeed + 2.5f, 0.2);
    gm.TakeDamage(20);  // inside the burst: no second one
    Step();
    // A second burst would have lifted the speed back towards the full 5; instead it goes on
    // falling.
    EXPECT_LT(GameManager::playerMoveSpeed, halfway);
    StepSeconds(0.3);
    EXPECT_FALSE(deck.syringeBurstRunning());
    // Compared exactly, because the speed has to be the normal one again and not a sum that keeps
    // a rounding rest.
    EXPECT_EQ(GameManager::playerMoveSpeed, gm.moveSpeed) << "exactly the normal speed again";
    EXPECT_FLOAT_EQ(gm.syringeDefencePoint, 0);
    EXPECT_EQ(Plays("syringeClip"), 1u);
    const auto lines = engine->log().TakeNew();
    // Three hits were taken: one before the card, one that started the burst and one inside it.
    // Only the second may leave a line.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ActivateSyringe"), 1);
}

TEST_F(Cards, TheSyringeIsRefusedDuringBoostsAndFasterScrollingAndAfterTheRun) {
    // Each case sets one flag of the run through a pointer to the member, or, where that pointer
    // is null, a higher speed instead.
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
        // The speed is static and keeps its value, so every case sets it anew; otherwise one case
        // could be refused for the speed of another.
        GameManager::playerMoveSpeed = c.speed > 0 ? c.speed : gm.moveSpeed;
        const float before = GameManager::playerMoveSpeed;
        deck.ActivateSyringe();
        Step();
        EXPECT_FALSE(deck.syringeBurstRunning());
        EXPECT_FLOAT_EQ(GameManager::playerMoveSpeed, before);
        EXPECT_FLOAT_EQ(gm.syringeDefencePoint, 0);
        // Cleared again so that the next case is refused for its own reason alone.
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
    // No frame passes between this reading and the next, so the steady loss of health cannot hide
    // whether the damage was ignored.
    const float health = Run().currentHealth;
    Run().TakeDamage(50);
    EXPECT_FLOAT_EQ(Run().currentHealth, health);
    StepSeconds(1.45);
    EXPECT_TRUE(deck.rottenMaggotInvincibile);
    StepSeconds(0.1);
    EXPECT_FALSE(deck.rottenMaggotInvincibile);
    EXPECT_FALSE(Shown("Player/Skills/RottenMaggot"));
    // Applying the card again must not restart the cycle, or a spell would begin here. The rest
    // goes on, and only the next spell uses the new length.
    deck.ApplyCardAbility(10);  // during the rest: the next spell is 2.75 s
    StepSeconds(11.85);         // 13.4 s
    EXPECT_FALSE(deck.rottenMaggotInvincibile);
    // The first spell of 1.5 s and the rest of 12 s end at 13.5 s, between the 13.4 s already
    // passed and the 13.55 s reached here.
    StepSeconds(0.15);
    EXPECT_TRUE(deck.rottenMaggotInvincibile);
    EXPECT_EQ(Plays("rottenMaggotClip"), 2u);
    // The second spell runs from 13.5 s to 16.25 s, so it is still on at 16.15 s and over at 16.35
    // s.
    StepSeconds(2.6);
    EXPECT_TRUE(deck.rottenMaggotInvincibile);
    StepSeconds(0.2);
    EXPECT_FALSE(deck.rottenMaggotInvincibile);
}

// A spell that falls into a boost is given up, not put off: the boost ends after 1 s, but nothing
// happens until the next turn at 12 s. The checks stand at 11.9 s and 12.1 s.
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
