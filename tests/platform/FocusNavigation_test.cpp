// Keyboard and gamepad play of the interface: the focus's order by layout over the buttons a click
// could reach, panels taking and giving back the focus, pressing with Enter and pad A, pad A
// holding like the pointer when there is nothing to press, lists scrolling the next row into view,
// key shortcuts and the back action.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusHint.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceInput.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/UITypes.h"
#include "support/Frames.h"

namespace qv {
namespace {

using qv::test::kFrame;

class FocusTest : public ::testing::Test {
  protected:
    FocusTest() {
        RegisterUITypes();
        nav = &FocusNavigator::Install(e);
        canvas = e.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    GameObject* Element(const std::string& name, GameObject* parent, Rect r) {
        GameObject* go = e.CreateObject(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.w, r.h};
        return go;
    }
    Button* MakeButton(const std::string& name, GameObject* parent, Rect r) {
        GameObject* go = Element(name, parent, r);
        go->AddComponent<Image>();
        Button* b = go->AddComponent<Button>();
        b->AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    // A full-screen panel that blocks the pointer, hidden until shown.
    GameObject* MakePanel(const std::string& name) {
        GameObject* panel = Element(name, canvas, {0, 0, 1920, 1080});
        panel->AddComponent<Image>();
        panel->SetActive(false);
        return panel;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) e.Step(kFrame);
    }
    // A key tapped inside the next frame.
    void Tap(InputKey k) {
        e.SetKey(k, true);
        e.SetKey(k, false);
        Step();
    }
    std::string Focused() const {
        Button* b = nav->focused();
        return b ? b->gameObject()->name : "none";
    }
    // Frames until a press counts again after a panel took the focus.
    static int PastGuard() { return static_cast<int>(FocusNavigator::kPanelGuard / kFrame) + 2; }

    Engine e;
    FocusNavigator* nav = nullptr;
    GameObject* canvas = nullptr;
    std::vector<std::string> clicks;
};

// A lobby: two buttons in a row, one hidden and one that cannot be pressed beside them, one
// below and one the focus must pass over, and a corner button above.
class LobbyFocus : public FocusTest {
  protected:
    LobbyFocus() {
        MakeButton("Play", canvas, {200, 500, 300, 120})->gameObject()->AddComponent<FocusHint>()->first =
            true;
        MakeButton("Shop", canvas, {600, 500, 300, 120});
        MakeButton("Hidden", canvas, {1000, 500, 300, 120})->gameObject()->SetActive(false);
        MakeButton("Locked", canvas, {1400, 500, 300, 120})->interactable = false;
        MakeButton("Far", canvas, {1400, 200, 300, 120});
        MakeButton("Skipped", canvas, {200, 200, 300, 120})->gameObject()->AddComponent<FocusHint>()->skip =
            true;
        MakeButton("Settings", canvas, {1700, 900, 128, 128});
        Step(PastGuard());
    }
};

struct Walk {
    std::vector<InputKey> keys;
    const char* focus;
};

class LobbyOrder : public LobbyFocus, public ::testing::WithParamInterface<Walk> {};

TEST_P(LobbyOrder, ArrowsAndDPadFollowTheLayoutOverReachableButtons) {
    nav->SetVisible(true);
    for (InputKey k : GetParam().keys) Tap(k);
    EXPECT_EQ(Focused(), GetParam().focus);
    EXPECT_TRUE(clicks.empty());
}

using K = InputKey;
INSTANTIATE_TEST_SUITE_P(Walks, LobbyOrder,
                         ::testing::Values(Walk{{}, "Play"},          // the marked first button
                                           Walk{{K::Right}, "Shop"},  //
                                           Walk{{K::PadRight, K::PadRight},
                                                "Far"},  // hidden and locked passed over
                                           Walk{{K::Right, K::Left}, "Play"},  //
                                           Walk{{K::Down}, "Far"},     // the skipped one is passed over
                                           Walk{{K::Up}, "Settings"},  //
                                           Walk{{K::Left}, "Play"},    // nothing further: it stays
                                           Walk{{K::Up, K::PadDown, K::PadLeft}, "Shop"}));

TEST_F(LobbyFocus, AButtonShownOrUnlockedLaterTakesItsPlaceInTheOrder) {
    nav->SetVisible(true);
    Tap(K::Right);
    e.FindPath("Canvas/Hidden")->SetActive(true);
    Tap(K::Right);
    EXPECT_EQ(Focused(), "Hidden");
    e.FindPath("Canvas/Locked")->GetComponent<Button>()->interactable = true;
    Tap(K::Right);
    EXPECT_EQ(Focused(), "Locked");
}

TEST_F(LobbyFocus, TheFirstPressShowsTheFocusAndAPointerPressHidesIt) {
    EXPECT_FALSE(nav->visible());
    Tap(K::Right);
    EXPECT_TRUE(nav->visible());
    EXPECT_EQ(Focused(), "Play");  // shown where it is, not moved yet
    Tap(K::Right);
    EXPECT_EQ(Focused(), "Shop");
    e.PushPointerEvent({{50, 50}, true});
    e.PushPointerEvent({{50, 50}, false});
    Step();
    EXPECT_FALSE(nav->visible());
    // Any pad button shows it at once.
    Tap(K::PadY);
    EXPECT_TRUE(nav->visible());
}

TEST_F(FocusTest, AHeldDirectionRepeatsAfterAPause) {
    for (int i = 0; i < 4; ++i)
        MakeButton(std::string(1, 'B').append(std::to_string(i)), canvas,
                   {100.0f + 300.0f * static_cast<float>(i), 500, 200, 100});
    Step();
    nav->SetVisible(true);
    e.SetKey(K::Right, true);
    Step();
    EXPECT_EQ(Focused(), "B1");
    const int pauseFrames = static_cast<int>(FocusNavigator::kRepeatDelay / kFrame) - 2;
    Step(pauseFrames);
    EXPECT_EQ(Focused(), "B1") << "no repeat before the pause is over";
    Step(4);
    EXPECT_EQ(Focused(), "B2");
    Step(static_cast<int>(FocusNavigator::kRepeatEvery / kFrame) + 1);
    EXPECT_EQ(Focused(), "B3");
    e.SetKey(K::Right, false);
    Step();
    e.SetKey(K::Left, true);
    Step(10);
    EXPECT_EQ(Focused(), "B2") << "a new direction starts with its own pause";
}

TEST_F(LobbyFocus, EnterAndPadAPressTheFocusedButtonOnRelease) {
    nav->SetVisible(true);
    Tap(K::Enter);
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
    Tap(K::Right);
    e.SetKey(K::PadA, true);
    Step(3);
    Button* shop = e.FindPath("Canvas/Shop")->GetComponent<Button>();
    EXPECT_TRUE(shop->pressed()) << "held: drawn pressed";
    EXPECT_EQ(clicks.size(), 1u) << "no click while held";
    EXPECT_FALSE(e.input().pointerHeld) << "pad A on a button does not also steer";
    e.SetKey(K::PadA, false);
    Step();
    EXPECT_FALSE(shop->pressed());
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play", "Shop"}));
}

TEST_F(FocusTest, PadAHoldsLikeThePointerWhenThereIsNothingToPress) {
    // The run in play: the only button is one with a key of its own.
    MakeButton("Puff", canvas, {1600, 100, 200, 200})->gameObject()->AddComponent<FocusHint>()->skip = true;
    Step();
    e.SetKey(InputKey::PadA, true);
    Step();
    EXPECT_EQ(nav->focused(), nullptr);
    EXPECT_TRUE(e.input().pointerHeld);
    Step(10);
    EXPECT_TRUE(e.input().pointerHeld);
    // A panel opening while it is held does not turn the hold into a press.
    GameObject* panel = MakePanel("Cards");
    MakeButton("Card", panel, {800, 300, 300, 400});
    panel->SetActive(true);
    Step();
    EXPECT_EQ(Focused(), "Card");
    EXPECT_TRUE(clicks.empty());
    e.SetKey(InputKey::PadA, false);
    Step();
    EXPECT_FALSE(e.input().pointerHeld);
    EXPECT_TRUE(clicks.empty());
    // Pressed again at once, as a player still steering would: the panel ignores it a moment.
    Tap(InputKey::PadA);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(e.input().pointerHeld);
    Step(PastGuard());
    Tap(InputKey::PadA);
    EXPECT_EQ(clicks, std::vector<std::string>{"Card"});
}

TEST_F(LobbyFocus, APanelTakesTheFocusAndGivesItBackWhenItCloses) {
    GameObject* quit = MakePanel("Quit");
    MakeButton("Yes", quit, {700, 300, 240, 112});
    MakeButton("No", quit, {1000, 300, 240, 112})->gameObject()->AddComponent<FocusHint>()->first = true;
    GameObject* confirm = MakePanel("Confirm");
    MakeButton("Sure", confirm, {800, 600, 240, 112});
    nav->SetVisible(true);
    Tap(K::Right);
    ASSERT_EQ(Focused(), "Shop");

    quit->SetActive(true);
    Step();
    EXPECT_EQ(Focused(), "No") << "the panel's marked button";
    Tap(K::Enter);
    EXPECT_TRUE(clicks.empty()) << "a press just as the panel opens is not taken";
    Tap(K::Left);
    EXPECT_EQ(Focused(), "Yes");
    Tap(K::Up);
    EXPECT_EQ(Focused(), "Yes") << "the lobby under the panel is out of reach";

    // A panel over the panel, closed again: back to the panel's button, then to the lobby's.
    confirm->SetActive(true);
    Step();
    EXPECT_EQ(Focused(), "Sure");
    confirm->SetActive(false);
    Step();
    EXPECT_EQ(Focused(), "Yes");
    quit->SetActive(false);
    Step();
    EXPECT_EQ(Focused(), "Shop");
}

// A list of eight rows showing three, each with a buy button; row 4 cannot be bought, and a
// button stands below the list.
class ListFocus : public FocusTest {
  protected:
    ListFocus() {
        GameObject* go = Element("List", canvas, {100, 300, 600, 340});
        list = go->AddComponent<ScrollList>();
        list->itemHeight = 100;
        list->spacing = 20;
        for (int i = 0; i < 8; ++i) {
            GameObject* row = Element("Row" + std::to_string(i), go, {0, 0, 600, 100});
            MakeButton("Buy" + std::to_string(i), row, {400, 0, 200, 100});
        }
        e.FindPath("Canvas/List/Row4/Buy4")->GetComponent<Button>()->interactable = false;
        MakeButton("Below", canvas, {100, 100, 600, 100});
        Step();  // the list lays its rows out at its start
        nav->Focus(nullptr);
        Step();
        nav->SetVisible(true);
    }
    ScrollList* list = nullptr;
};

TEST_F(ListFocus, MovingPastTheLastShownRowScrollsTheNextIntoView) {
    ASSERT_EQ(Focused(), "Buy0");
    ASSERT_EQ(list->visibleCount(), 3);
    Tap(K::Down);
    Tap(K::Down);
    EXPECT_EQ(Focused(), "Buy2");
    EXPECT_EQ(list->firstShown(), 0) << "no scroll while the row is shown";
    Tap(K::PadDown);
    EXPECT_EQ(Focused(), "Buy3");
    EXPECT_EQ(list->firstShown(), 1);
    Tap(K::Down);
    EXPECT_EQ(Focused(), "Buy5") << "the row that cannot be bought is passed over";
    EXPECT_EQ(list->firstShown(), 3);
    Tap(K::Down);
    Tap(K::Down);
    EXPECT_EQ(Focused(), "Buy7");
    EXPECT_EQ(list->firstShown(), 5);
    Tap(K::Down);
    EXPECT_EQ(Focused(), "Below") << "past the last row the focus leaves the list";
    EXPECT_EQ(list->firstShown(), 5);
    Tap(K::Up);
    EXPECT_EQ(Focused(), "Buy7");
    for (int i = 0; i < 7; ++i) Tap(K::Up);
    EXPECT_EQ(Focused(), "Buy0");
    EXPECT_EQ(list->firstShown(), 0);
}

TEST_F(ListFocus, ARowScrolledAwayByTheWheelHandsTheFocusToTheNearestShownRow) {
    Tap(K::Down);
    ASSERT_EQ(Focused(), "Buy1");
    list->ScrollItems(4);
    Step();
    EXPECT_EQ(Focused(), "Buy5") << "the top of the list, nearest to where the focus stood";
}

TEST_F(FocusTest, AKeyShortcutPressesItsButtonOnlyWhereAClickWould) {
    Button* puff = MakeButton("Puff", canvas, {1600, 100, 200, 200});
    puff->gameObject()->AddComponent<KeyShortcut>()->action = InputAction::Puff;
    puff->gameObject()->AddComponent<FocusHint>()->skip = true;
    GameObject* panel = MakePanel("Settings");
    Step();
    struct Case {
        InputKey key;
        bool covered, interactable;
        std::size_t clicks;
    };
    const Case cases[] = {
        {K::P, false, true, 1},
        {K::Shift, false, true, 1},
        {K::PadX, false, true, 1},
        {K::PadLeftShoulder, false, true, 1},
        {K::PadRightTrigger, false, true, 1},
        {K::P, true, true, 0},       // under an open panel
        {K::PadX, false, false, 0},  // not interactable
        {K::Enter, false, true, 0},  // not the puff's key
    };
    for (const Case& c : cases) {
        clicks.clear();
        panel->SetActive(c.covered);
        puff->interactable = c.interactable;
        Tap(c.key);
        EXPECT_EQ(clicks.size(), c.clicks) << InputKeyName(c.key) << " covered " << c.covered;
    }
}

// The focus asks each frame whether any shown button could take it, from the woken buttons up
// rather than through the hit order: both must name the same buttons whatever the tree does.
TEST_F(FocusTest, TheShownButtonsFoundFromEachButtonUpMatchTheHitOrder) {
    GameObject* panel = Element("Panel", canvas, {0, 0, 800, 600});
    Button* inPanel = MakeButton("InPanel", panel, {10, 10, 100, 100});
    GameObject* inner = Element("Inner", panel, {0, 0, 400, 400});
    Canvas* innerCanvas = inner->AddComponent<Canvas>();
    Button* nested = MakeButton("Nested", inner, {20, 20, 100, 100});
    Button* second = nested->gameObject()->AddComponent<Button>();  // an object's second button
    Button* top = MakeButton("Top", canvas, {900, 10, 100, 100});
    GameObject* bare = e.CreateObject("Bare", canvas);  // no RectTransform
    Button* unplaced = bare->AddComponent<Button>();
    GameObject* world = e.CreateObject("World");  // under no canvas
    Button* outside = world->AddComponent<Button>();
    GameObject* other = e.CreateObject("Other");
    Canvas* otherCanvas = other->AddComponent<Canvas>();
    Button* onOther = MakeButton("OnOther", other, {10, 700, 100, 100});
    InterfaceInput& input = *InterfaceInput::Of(e);
    const std::vector<CompRef<Button>> all = {inPanel, nested, second, top, unplaced, outside, onOther};
    auto check = [&](const char* state) {
        const std::vector<Button*> shown = input.ShownButtons();
        for (const CompRef<Button>& ref : all) {
            Button* b = ref.get();
            if (!b) continue;  // its object is gone
            const bool listed = std::find(shown.begin(), shown.end(), b) != shown.end();
            EXPECT_EQ(InterfaceInput::InShownButtons(*b), listed) << b->gameObject()->name << " " << state;
        }
    };
    Step();
    check("all shown");
    innerCanvas->SetEnabled(false);
    check("nested canvas off");
    innerCanvas->SetEnabled(true);
    panel->SetActive(false);
    check("panel hidden");
    panel->SetActive(true);
    otherCanvas->SetEnabled(false);
    check("other canvas off");
    otherCanvas->SetEnabled(true);
    canvas->GetComponent<Canvas>()->SetEnabled(false);
    check("root canvas off");
    canvas->GetComponent<Canvas>()->SetEnabled(true);
    inner->transform.SetParent(world, false);
    check("nested canvas moved under no canvas");
    e.Destroy(panel);
    check("panel destroyed, not yet gone");
    Step();
    check("after the frame");
}

TEST(InputKeys, TheBackActionRaisesEscapeAndEveryNameReadsBack) {
    Engine e;
    struct Case {
        InputKey key;
        bool back;
    };
    for (Case c : {Case{InputKey::Escape, true}, Case{InputKey::PadStart, true}, Case{InputKey::PadB, true},
                   Case{InputKey::PadBack, false}, Case{InputKey::P, false}, Case{InputKey::PadA, false}}) {
        e.SetKey(c.key, true);
        e.SetKey(c.key, false);
        e.Step(kFrame);
        EXPECT_EQ(e.input().escapeDown, c.back) << InputKeyName(c.key);
        e.Step(kFrame);
        EXPECT_FALSE(e.input().escapeDown) << "only in the frame it went down";
    }
    for (std::size_t i = 0; i < kInputKeyCount; ++i) {
        const auto key = static_cast<InputKey>(i);
        EXPECT_EQ(InputKeyFromName(InputKeyName(key)), key);
    }
    EXPECT_FALSE(InputKeyFromName("space"));
}

TEST(InputKeys, AHeldKeyGoesDownOnceAndStaysHeldUntilLetGo) {
    Engine e;
    e.SetKey(InputKey::PadA, true);
    e.Step(kFrame);
    EXPECT_TRUE(e.input().KeyDown(InputKey::PadA));
    EXPECT_TRUE(e.input().KeyHeld(InputKey::PadA));
    e.SetKey(InputKey::PadA, true);  // a second down while held is no new press
    e.Step(kFrame);
    EXPECT_FALSE(e.input().KeyDown(InputKey::PadA));
    EXPECT_TRUE(e.input().ActionHeld(InputAction::Confirm));
    e.SetKey(InputKey::PadA, false);
    e.Step(kFrame);
    EXPECT_FALSE(e.input().KeyHeld(InputKey::PadA));
}

}  // namespace
}  // namespace qv
