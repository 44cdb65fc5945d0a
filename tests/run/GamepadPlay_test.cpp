// The real game scene played with the keyboard and a gamepad: the puff keys keep the puff button's
// rules, Start and B are the back key with its guards, pad A holds like the pointer in a run and
// presses the focused button elsewhere, and the focus walks the lobby, the shop's tabs and lists
// and the panels.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/ui/FocusNavigator.h"
#include "platform/ui/ScrollList.h"
#include "support/SceneFixture.h"
#include "tutorial/TutorialManager.h"

namespace qv::testing {
namespace {

using K = InputKey;

// Loads the real scene with a FocusNavigator on top and offers helpers to reach the lobby or a
// run, press keys and read back focus, visibility and the pause counter. Tests go through Lobby
// first, then StartRun if they need play, since StartRun clicks a button of the loaded lobby.
class GamepadPlay : public SceneFixture {
  public:
    void SetUp() override {
        SceneFixture::SetUp();
        // The navigator is installed on the engine that the base SetUp provides, so that call has
        // to come first.
        nav = &FocusNavigator::Install(*engine);
        GameManager::notFirstGameConnect = true;  // no title panel
    }
    // The lobby of a player past both tutorials, with the profile changes made before its start.
    template <class F>
    void Lobby(F&& profile) {
        // The first load is there to bring up a DataManager that can be edited. The callback runs
        // after the tutorial flags are set, so a test may overrule them.
        engine->LoadSceneNow(1);
        DataManager& p = *DataManager::Instance();
        p.tutorial = {true, true};
        profile(p);
        // The scene again, as the next visit of the lobby finds the profile.
        engine->LoadSceneNow(1);
        StepSeconds(0.5);
    }
    void Lobby() {
        Lobby([](DataManager&) {});
    }
    void StartRun() {
        Click("Canvas/StartGroup/StartButton");
        // Long enough for the start animation to end and the run to begin. A failed ASSERT below
        // leaves only this helper, and the calling test goes on.
        StepSeconds(1.7);
        ASSERT_TRUE(GameManager::gameStart);
    }
    // Past the moment a panel that just took the focus ignores presses.
    void Settle() { StepSeconds(FocusNavigator::kPanelGuard + 0.05); }
    // Press and release both happen before the one step, so the press must register even though
    // the key is already up when the frame runs. To hold a key, call SetKey and step while it is
    // down.
    void Tap(InputKey k) {
        engine->SetKey(k, true);
        engine->SetKey(k, false);
        Step();
    }
    // Gives the full scene path, or "none" when no button has the focus, so a test can compare
    // either result as text.
    std::string Focused() const {
        Button* b = nav->focused();
        return b ? b->gameObject()->Path() : "none";
    }
    // Looks at the whole chain of parents: an active object inside a hidden panel counts as not
    // shown. The path must exist.
    bool Shown(const std::string& p) { return Path(p)->activeInHierarchy(); }
    // Reads the counter through the type's field table. The field is found by its text name, so
    // renaming it would show up here at run time and not when compiling.
    int PauseCount() {
        return SaveAndLoad::Instance()
            ->Type()
            .FindField("timeScaleZeroNumber")
            ->get(*SaveAndLoad::Instance())
            .get<int>();
    }
    // Set anew in SetUp for each test's engine; the fixture uses it but does not delete it.
    FocusNavigator* nav = nullptr;
};

// Runs the same test once for each key in the list below.
class PuffKey : public GamepadPlay, public ::testing::WithParamInterface<InputKey> {};

TEST_P(PuffKey, PuffsInARun) {
    Lobby();
    StartRun();
    GameManager& gm = Run();
    const int charges = gm.currentPuffNumber;
    ASSERT_GT(charges, 0);
    Tap(GetParam());
    EXPECT_TRUE(gm.puffState);
    EXPECT_EQ(gm.currentPuffNumber, charges - 1);
    // The same press must not also act as the back key.
    EXPECT_FALSE(Shown("Canvas/SettingPanel"));
}

INSTANTIATE_TEST_SUITE_P(Keys, PuffKey,
                         ::testing::Values(K::P, K::Shift, K::PadX, K::PadLeftShoulder, K::PadRightShoulder,
                                           K::PadLeftTrigger, K::PadRightTrigger),
                         [](const auto& key) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the hyphens of the key names are taken out. The results
                             // must still differ from one another.
                             std::string n(InputKeyName(key.param));
                             std::erase(n, '-');
                             return n;
                         });

TEST_F(GamepadPlay, PuffKeysKeepThePuffButtonsRules) {
    Lobby();
    GameManager& gm = Run();
    Tap(K::PadX);
    EXPECT_FALSE(gm.puffState) << "before the run";
    StartRun();
    const int charges = gm.currentPuffNumber;

    // One situation in which a puff must be refused. The lambdas are plain function pointers and
    // capture nothing, so the fixture and the run are passed in. All cases share one run, so each
    // "after" has to undo its "before".
    struct Case {
        const char* what;
        void (*before)(GamepadPlay&, GameManager&);
        void (*after)(GamepadPlay&, GameManager&);
    };
    const Case cases[] = {
        {"no charge", [](GamepadPlay&, GameManager& g) { g.currentPuffNumber = 0; },
         [](GamepadPlay&, GameManager& g) { g.currentPuffNumber = g.maxPuffNumber; }},
        {"the tutorial blocks it", [](GamepadPlay&, GameManager&) { TutorialManager::puffTutorial = true; },
         [](GamepadPlay&, GameManager&) { TutorialManager::puffTutorial = false; }},
        {"a boost runs", [](GamepadPlay&, GameManager& g) { g.boostState = true; },
         [](GamepadPlay&, GameManager& g) { g.boostState = false; }},
        {"the settings pause the run", [](GamepadPlay& t, GameManager&) { t.Tap(K::PadStart); },
         [](GamepadPlay& t, GameManager&) {
             // Without the wait the panel would still ignore the press, the run would stay paused,
             // and the later checks would fail.
             t.Settle();
             t.Tap(K::PadA);  // the focus is on Resume
         }},
    };
    for (const Case& c : cases) {
        c.before(*this, gm);
        Tap(K::PadX);
        Tap(K::P);
        EXPECT_FALSE(gm.puffState) << c.what;
        c.after(*this, gm);
        // Checked after the undo, because the first case empties the charges itself. It refills
        // them to the maximum, which matches only as the run began with full charges.
        EXPECT_EQ(gm.currentPuffNumber, charges) << c.what;
    }
    // With the panel shut and no pause left over, the puff below is refused by nothing from the
    // table.
    EXPECT_FALSE(Shown("Canvas/SettingPanel"));
    EXPECT_EQ(PauseCount(), 0);

    Tap(K::PadRightShoulder);
    ASSERT_TRUE(gm.puffState);
    Tap(K::PadX);
    EXPECT_EQ(gm.currentPuffNumber, charges - 1) << "a second press during the puff";
}

TEST_F(GamepadPlay, PadAHeldRaisesTheCreatureInARunAndLetGoItSinks) {
    Lobby();
    StartRun();
    const float start = Path("Player")->transform.position().y;
    engine->SetKey(K::PadA, true);
    StepSeconds(0.6);
    // The sinking is measured from this height and not from the start, so the creature need only
    // drop half a unit from where the hold took it.
    const float risen = Path("Player")->transform.position().y;
    EXPECT_GT(risen, start + 0.5f);
    EXPECT_EQ(Focused(), "none") << "nothing to press in play: the settings button is left out";
    engine->SetKey(K::PadA, false);
    StepSeconds(0.6);
    EXPECT_LT(Path("Player")->transform.position().y, risen - 0.5f);
}

TEST_F(GamepadPlay, StartAndBAreTheBackKeyWithItsGuards) {
    // The first run's tutorial is not finished: the back key does nothing.
    Lobby([](DataManager& p) { p.tutorial = {false, false}; });
    DataManager::Instance()->tutorial = {false, false};
    Tap(K::PadB);
    EXPECT_FALSE(Shown("Canvas/QuitPanel"));

    Lobby();
    Tap(K::PadB);
    ASSERT_TRUE(Shown("Canvas/QuitPanel")) << "the lobby: the quit panel";
    EXPECT_EQ(Focused(), "Canvas/QuitPanel/Frame/No");
    Settle();
    Tap(K::PadA);
    EXPECT_FALSE(Shown("Canvas/QuitPanel"));
    EXPECT_EQ(Focused(), "Canvas/StartGroup/StartButton") << "back where it was";

    // From the start button to the start of the run the back key waits.
    Click("Canvas/StartGroup/StartButton");
    Step();
    Tap(K::PadStart);
    EXPECT_FALSE(Shown("Canvas/SettingPanel"));
    EXPECT_FALSE(Shown("Canvas/QuitPanel"));
    StepSeconds(1.7);
    ASSERT_TRUE(GameManager::gameStart);

    Tap(K::PadStart);
    ASSERT_TRUE(Shown("Canvas/SettingPanel")) << "a run: the settings, paused";
    EXPECT_TRUE(Shown("Canvas/SettingPanel/Frame/Buttons/GiveUp"));
    EXPECT_EQ(PauseCount(), 1);
    EXPECT_EQ(Focused(), "Canvas/SettingPanel/Frame/Buttons/Resume");
    // Both back keys are tried over the open panel. A second pause would leave the counter at 1
    // after the single Resume below, and the game would stay stopped.
    Tap(K::PadB);
    Tap(K::Escape);
    EXPECT_EQ(PauseCount(), 1) << "not a second time over the open panel";
    Settle();
    Tap(K::PadA);
    EXPECT_FALSE(Shown("Canvas/SettingPanel"));
    EXPECT_EQ(PauseCount(), 0);
    EXPECT_EQ(engine->timeScale(), 1);
}

TEST_F(GamepadPlay, TheFocusWalksTheLobbyAndTheShopsTabs) {
    // Hats owned in sets 0, 1 and 3; the list shows two sets at a time.
    Lobby([](DataManager& p) {
        p.getNormalHat[0] = p.getNormalHat[1] = p.getNormalHat[3] = p.getNormalHat[10] = true;
    });
    nav->SetVisible(true);
    EXPECT_EQ(Focused(), "Canvas/StartGroup/StartButton");
    struct Step {
        InputKey key;
        const char* focus;
    };
    // Up from the start button: the daily run's button above it, its ghost choice, then the shop.
    const Step walk[] = {
        {K::Up, "Canvas/StartGroup/DailyButton"},
        {K::Up, "Canvas/StartGroup/DailyButton/Ghost"},
        {K::Up, "Canvas/Shop/Tab0"},
        {K::Right, "Canvas/Shop/Tab1"},
        {K::PadRight, "Canvas/Shop/Tab2"},
        {K::PadLeft, "Canvas/Shop/Tab1"},
    };
    for (const Step& s : walk) {
        Tap(s.key);
        EXPECT_EQ(Focused(), s.focus) << InputKeyName(s.key);
    }
    // Tab1 pressed: the hats, with the focus still on the tab.
    Tap(K::Enter);
    Step();
    EXPECT_TRUE(Shown("Canvas/Shop/EquipmentPanel"));
    EXPECT_FALSE(Shown("Canvas/Shop/UpgradePanel"));
    EXPECT_EQ(Focused(), "Canvas/Shop/Tab1");
    ScrollList& sets = Get<ScrollList>("Canvas/Shop/EquipmentPanel/List");
    const std::string list = "Canvas/Shop/EquipmentPanel/List/";
    Tap(K::Down);
    EXPECT_EQ(Focused(), list + "Set0/Slot1/Wear") << "below the tab";
    Tap(K::Down);
    EXPECT_EQ(Focused(), list + "Set1/Slot0/Wear") << "the hat owned in the next set";
    EXPECT_EQ(sets.firstShown(), 0);
    Tap(K::PadDown);
    EXPECT_EQ(Focused(), list + "Set3/Slot1/Wear") << "set 2 has nothing to wear";
    EXPECT_EQ(sets.firstShown(), 2) << "scrolled into view";
    Tap(K::Up);
    EXPECT_EQ(Focused(), list + "Set1/Slot0/Wear");
    EXPECT_EQ(sets.firstShown(), 1);
}

TEST_F(GamepadPlay, MovingDownTheUpgradeRowsScrollsEachIntoView) {
    Lobby();
    ScrollList& list = Get<ScrollList>("Canvas/Shop/UpgradePanel/List");
    nav->SetVisible(true);
    for (int i = 0; i < 3; ++i) Tap(K::Up);  // past the daily run's two buttons
    ASSERT_EQ(Focused(), "Canvas/Shop/Tab0");
    Tap(K::Down);
    EXPECT_EQ(Focused(), "Canvas/Shop/UpgradePanel/List/Row0/Buy");
    int row = 0;
    std::string last;
    for (int i = 0; i < 20; ++i) {
        Tap(K::PadDown);
        const std::string f = Focused();
        const std::string prefix = "Canvas/Shop/UpgradePanel/List/Row";
        if (f.rfind(prefix, 0) != 0 || f == last) break;
        last = f;
        const int now = std::stoi(f.substr(prefix.size()));
        EXPECT_GT(now, row) << "down the list";
        row = now;
        EXPECT_TRUE(Shown(f)) << "scrolled into view";
        EXPECT_GE(now, list.firstShown());
        EXPECT_LT(now, list.firstShown() + list.visibleCount());
    }
    EXPECT_EQ(row, list.itemCount() - 1) << "every open row down to the last";
    EXPECT_GT(list.firstShown(), 0);
}

}  // namespace
}  // namespace qv::testing
