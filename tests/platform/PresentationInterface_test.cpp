// The interface models: rect layout, fills, click routing, buttons bound in data, grid, tween.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceInput.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RowStack.h"
#include "platform/ui/UITween.h"
#include "platform/ui/UITypes.h"
#include "support/Frames.h"

namespace {

using qv::test::kFrame;

using qv::test::StepFor;

// Counts its calls; the target of buttons bound in data.
class ClickProbe : public qv::Component {
    QV_COMPONENT(ClickProbe)
  public:
    // Both methods raise this one count, so a binding list that calls Hit and HitWith once each
    // leaves it at 2.
    int clicks = 0;
    int lastArg = 0;
    // Gives the two methods the names that onClick data calls them by. A name not registered here,
    // such as Explode in the bad-binding test, makes the load fail.
    static void Describe(qv::TypeBuilder<ClickProbe>& t) {
        t.method("Hit", &ClickProbe::Hit).method("HitWith", &ClickProbe::HitWith);
    }
    void Hit() { ++clicks; }
    void HitWith(int v) {
        ++clicks;
        lastArg = v;
    }
};
QV_DEFINE_FIELDS(ClickProbe);

// gtest builds a new fixture for each test, so each one starts with its own engine and an empty
// canvas, and objects hidden or destroyed in one test do not affect the next.
class InterfaceTest : public ::testing::Test {
  protected:
    InterfaceTest() {
        // Data names component types by string, so they are registered before a test loads JSON.
        // These calls take no engine and run again for each fixture, so they must bear being
        // repeated in one process.
        qv::RegisterUITypes();
        qv::RegisterType<ClickProbe>();
        canvas = e.CreateObject("Canvas");
        canvas->AddComponent<qv::Canvas>();
    }
    // With the anchors and the pivot at (0, 0), r.x and r.y are offsets from the parent's
    // bottom-left corner, and since the anchors coincide, sizeDelta is the full size. So {100,
    // 100, 200, 100} on the canvas covers x 100 to 300 and y 100 to 200.
    qv::RectTransform* Element(const std::string& name, qv::GameObject* parent, qv::Rect r) {
        qv::GameObject* go = e.CreateObject(name, parent);
        auto* rt = go->AddComponent<qv::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.w, r.h};
        return rt;
    }
    // The listener keeps counter as a raw pointer, so the int must live as long as the button can
    // be clicked. The tests pass locals of their own body, which end before the fixture's engine
    // does.
    qv::Button* MakeButton(const std::string& name, qv::GameObject* parent, qv::Rect r, int* counter) {
        qv::GameObject* go = Element(name, parent, r)->gameObject();
        // The Image gives the pointer something to hit; an element without one is passed through,
        // as the Bare element shows further down.
        go->AddComponent<qv::Image>();
        auto* b = go->AddComponent<qv::Button>();
        b->AddListener([counter] { ++*counter; });
        return b;
    }
    qv::Engine e;
    qv::GameObject* canvas;
};

TEST_F(InterfaceTest, RectsNestAnchorsStretchAndScaleAroundThePivot) {
    // A panel stretched over the top half, with a centred 200x100 child.
    qv::GameObject* panel = e.CreateObject("Panel", canvas);
    auto* prt = panel->AddComponent<qv::RectTransform>();
    // On the 1920x1080 canvas these anchors span x 0 to 1920 and y 540 to 1080. sizeDelta is added
    // to that span, so the width is 1920 - 40 = 1880 and the height stays 540.
    prt->anchorMin = {0, 0.5f};
    prt->anchorMax = {1, 1};
    prt->sizeDelta = {-40, 0};  // 20 px in from each side
    qv::GameObject* child = e.CreateObject("Child", panel);
    auto* crt = child->AddComponent<qv::RectTransform>();
    // Anchors and pivot keep their defaults, which centre the child on its parent: the panel's
    // centre (960, 810) moved down by 10 gives (960, 800), hence the corner (860, 750).
    crt->sizeDelta = {200, 100};
    crt->anchoredPosition = {0, -10};
    EXPECT_EQ(prt->CanvasRect(), (qv::Rect{20, 540, 1880, 540}));
    EXPECT_EQ(crt->CanvasRect(), (qv::Rect{860, 750, 200, 100}));
    // Half scale on the panel shrinks it and its child about the panel's centre (960, 810).
    panel->transform.localScale = {0.5f, 0.5f, 1};
    // The panel is 1880 x 0.5 = 940 wide and starts at 960 - 470 = 490. The child's offset halves
    // too, from 10 to 5 below the centre, so its centre is (960, 805) and its 100x50 rect starts
    // at (910, 780).
    EXPECT_EQ(prt->CanvasRect(), (qv::Rect{490, 675, 940, 270}));
    EXPECT_EQ(crt->CanvasRect(), (qv::Rect{910, 780, 100, 50}));
    EXPECT_EQ(crt->CanvasScale(), (qv::Vec2{0.5f, 0.5f}));
}

TEST_F(InterfaceTest, FillAmountStaysWithinZeroAndOne) {
    auto* img = Element("Bar", canvas, {0, 0, 100, 10})->gameObject()->AddComponent<qv::Image>();
    // NaN has its own case because it compares false with every number, so a clamp built from
    // plain comparisons can let it through. Here it must read back as 0.
    const std::pair<float, float> cases[] = {
        {-0.5f, 0}, {0.25f, 0.25f}, {1.7f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (auto [in, out] : cases) {
        img->fillAmount = in;
        EXPECT_EQ(static_cast<float>(img->fillAmount), out) << "set " << in;
    }
    // The same limits hold for the setter, where 3 becomes 1, and for loaded data below, where 2.5
    // becomes 1.
    img->SetFillAmount(3);
    EXPECT_EQ(img->GetFillAmount(), 1);
    qv::GameObject* fromData = e.InstantiateJson(
        qv::Json::parse(R"({"name": "Gauge", "components": [{"type": "Image", "fillAmount": 2.5}]})"), "test",
        canvas);
    EXPECT_EQ(static_cast<float>(fromData->GetComponent<qv::Image>()->fillAmount), 1);
}

TEST_F(InterfaceTest, ClickGoesToTheTopmostShownInteractableButton) {
    int a = 0, b = 0, other = 0;
    // Lower covers x 100 to 300 and y 100 to 200, Upper x 150 to 350 and y 120 to 220. The point
    // (200, 150) lies in both, (120, 110) in Lower alone.
    qv::Button* lower = MakeButton("Lower", canvas, {100, 100, 200, 100}, &a);
    qv::Button* upper = MakeButton("Upper", canvas, {150, 120, 200, 100}, &b);  // later sibling: drawn on top
    auto& input = qv::InterfaceInput::Install(e);
    const qv::Vec2 overlap{200, 150};

    EXPECT_EQ(input.HitTest(overlap), upper);
    EXPECT_EQ(input.HitTest({120, 110}), lower);
    EXPECT_EQ(input.HitTest({1000, 1000}), nullptr);

    // A button that is not interactable lets the hit fall to the one beneath, although it still
    // has its Image. An image that belongs to no button blocks instead, as Dim does below.
    upper->interactable = false;
    EXPECT_EQ(input.HitTest(overlap), lower);
    upper->interactable = true;
    upper->gameObject()->SetActive(false);
    EXPECT_EQ(input.HitTest(overlap), lower);
    upper->gameObject()->SetActive(true);
    upper->transform().SetAsFirstSibling();  // now drawn below
    EXPECT_EQ(input.HitTest(overlap), lower);

    // A canvas drawn later covers the first one; its plain image blocks, a non-target one does not.
    qv::GameObject* popup = e.CreateObject("Popup");
    popup->AddComponent<qv::Canvas>()->sortingOrder = 5;
    auto* dim = Element("Dim", popup, {0, 0, 1920, 1080})->gameObject()->AddComponent<qv::Image>();
    // Null alone does not mean that the point is clear of the interface: Dim blocks it here, and
    // IsOverInterface tells the two cases apart.
    EXPECT_EQ(input.HitTest(overlap), nullptr);
    EXPECT_TRUE(input.IsOverInterface(overlap));
    dim->raycastTarget = false;
    EXPECT_EQ(input.HitTest(overlap), lower);
    // Ok covers x 190 to 210 and y 140 to 160, so the test point is inside it as well as inside
    // Lower.
    qv::Button* popupButton = MakeButton("Ok", popup, {190, 140, 20, 20}, &other);
    EXPECT_EQ(input.HitTest(overlap), popupButton);
    popup->GetComponent<qv::Canvas>()->sortingOrder = -1;  // now under the first canvas
    EXPECT_EQ(input.HitTest(overlap), lower);
    // Disabling the Canvas component takes all its elements out of hit tests while its object
    // stays active, so the popup gets the point although it is drawn below.
    canvas->GetComponent<qv::Canvas>()->SetEnabled(false);
    EXPECT_EQ(input.HitTest(overlap), popupButton);
    // Each of these counts at once too: a destroyed button, a picture added to a bare element, an
    // element moved under another canvas.
    e.Destroy(popupButton->gameObject());  // outside a frame: gone now
    // The first canvas is off and Dim is no longer a target, so nothing is left at this point once
    // the button has gone.
    EXPECT_EQ(input.HitTest(overlap), nullptr);
    canvas->GetComponent<qv::Canvas>()->SetEnabled(true);
    EXPECT_EQ(input.HitTest(overlap), lower);
    // Bare is the last sibling and lies over Lower, but without an Image it blocks nothing.
    qv::GameObject* bare = Element("Bare", canvas, {0, 0, 1920, 1080})->gameObject();
    EXPECT_EQ(input.HitTest(overlap), lower);
    bare->AddComponent<qv::Image>();
    EXPECT_EQ(input.HitTest(overlap), nullptr);
    // Popup still has sortingOrder -1, so the blocking image moves beneath the first canvas and
    // Lower is reached again.
    bare->transform.SetParent(popup);  // the popup canvas is drawn first now
    EXPECT_EQ(input.HitTest(overlap), lower);
}

TEST_F(InterfaceTest, ImageChildOfAButtonClicksTheButton) {
    int clicks = 0;
    qv::Button* b = MakeButton("Buy", canvas, {100, 100, 200, 100}, &clicks);
    // On the canvas the icon covers 110 to 160 both ways, so it is the topmost image at (120,
    // 120). It has no Button of its own, and the hit goes to its parent's button instead of being
    // blocked.
    Element("Icon", b->gameObject(), {10, 10, 50, 50})->gameObject()->AddComponent<qv::Image>();
    auto& input = qv::InterfaceInput::Install(e);
    EXPECT_EQ(input.HitTest({120, 120}), b);
}

TEST_F(InterfaceTest, PressAndReleaseOnTheSameButtonClicksOnce) {
    int clicks = 0;
    qv::Button* b = MakeButton("Play", canvas, {100, 100, 200, 100}, &clicks);
    auto& input = qv::InterfaceInput::Install(e);
    // With this set, a hold that starts on a button is withheld from the game: pointerHeld reads
    // false after the step although SetPointerHeld(true) was called.
    input.swallowHeldOnInterface = true;

    // The event marks the moment of the press, while the held flag is a state of its own that
    // lasts until it is set again. Both are given before Step, and the checks read the result
    // after it.
    e.PushPointerEvent({{150, 150}, true});
    e.SetPointerHeld(true);
    e.Step(kFrame);
    EXPECT_TRUE(b->pressed());
    EXPECT_FLOAT_EQ(b->pressScale(), b->pressedScale);
    EXPECT_TRUE(input.pointerCaptured());
    EXPECT_FALSE(e.input().pointerHeld) << "a press on a button must not reach the game";
    EXPECT_EQ(clicks, 0);
    // The click comes with the release, not the press. The release may be at another point, here
    // 10 px to the right, as long as it is on the same button.
    e.PushPointerEvent({{160, 150}, false});
    e.SetPointerHeld(false);
    e.Step(kFrame);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->pressed());

    // Dragged off before release: no click.
    e.PushPointerEvent({{150, 150}, true});
    e.PushPointerEvent({{900, 900}, false});
    e.Step(kFrame);
    EXPECT_EQ(clicks, 1);
    // A press in the open reaches the game.
    e.PushPointerEvent({{900, 900}, true});
    e.SetPointerHeld(true);
    e.Step(kFrame);
    EXPECT_TRUE(e.input().pointerHeld);
    EXPECT_FALSE(input.pointerCaptured());
}

// While the guard holds (a run in play), a panel shown under the pointer takes no press for its
// first 0.3 s of real time; a press begun before it opened never clicks it; outside play none waits.
TEST_F(InterfaceTest, APanelJustShownInPlayTakesNoPressForAMoment) {
    int clicks = 0;
    qv::GameObject* panel = Element("Panel", canvas, {0, 0, 600, 400})->gameObject();
    panel->SetActive(false);
    MakeButton("Card", panel, {100, 100, 200, 100}, &clicks);
    auto& input = qv::InterfaceInput::Install(e);
    input.swallowHeldOnInterface = true;
    bool inPlay = true;
    // inPlay is captured by reference, so changing the bool later switches the guard without
    // installing the callback again.
    input.guardsNewPanels = [&inPlay] { return inPlay; };
    // Press and release fall in the same frame, and each tap uses up one Step itself, which the
    // waits below have to count.
    auto tap = [&] {
        e.PushPointerEvent({{150, 150}, true});
        e.PushPointerEvent({{150, 150}, false});
        e.Step(kFrame);
    };
    e.Step(kFrame);
    // A hold that began over the run, then the panel opens under it: its release clicks nothing.
    e.PushPointerEvent({{150, 150}, true});
    e.SetPointerHeld(true);
    e.Step(kFrame);
    panel->SetActive(true);
    // Thirty frames are about half a second, longer than the 0.3 s guard. So it is not the guard
    // that stops this click but the press having begun while the panel was hidden.
    for (int i = 0; i < 30; ++i) e.Step(kFrame);
    e.PushPointerEvent({{150, 150}, false});
    e.SetPointerHeld(false);
    e.Step(kFrame);
    EXPECT_EQ(clicks, 0) << "a press begun before the panel opened";

    panel->SetActive(false);
    // A whole frame passes with the panel hidden, so showing it next is a new opening as seen from
    // frame to frame.
    e.Step(kFrame);
    panel->SetActive(true);
    tap();
    EXPECT_EQ(clicks, 0) << "at once";
    // The first tap took one frame, these take ten, and the next tap is the twelfth: 12/60 = 0.2
    // s, still within the guard.
    for (int i = 0; i < 10; ++i) e.Step(kFrame);
    tap();
    EXPECT_EQ(clicks, 0) << "0.2 s after it opened";
    // Eight more frames and the tap itself make 21 since the opening, or 21/60 = 0.35 s, past the
    // 0.3 s limit.
    for (int i = 0; i < 8; ++i) e.Step(kFrame);
    tap();
    EXPECT_EQ(clicks, 1) << "a third of a second after it opened";

    inPlay = false;
    panel->SetActive(false);
    e.Step(kFrame);
    panel->SetActive(true);
    tap();
    EXPECT_EQ(clicks, 2) << "outside play a panel takes a press at once";
}

TEST_F(InterfaceTest, ClickButtonExplainsWhyItCannotClick) {
    int clicks = 0;
    qv::Button* b = MakeButton("Shop", canvas, {0, 0, 10, 10}, &clicks);
    std::string why;
    // ClickButton is static and needs neither an installed InterfaceInput nor a pointer position.
    // It returns false on refusal and puts the reason into why.
    EXPECT_TRUE(qv::InterfaceInput::ClickButton(*b, &why));
    b->interactable = false;
    EXPECT_FALSE(qv::InterfaceInput::ClickButton(*b, &why));
    EXPECT_NE(why.find("not interactable"), std::string::npos) << why;
    b->interactable = true;
    // The button's own object stays active; a hidden ancestor is enough to make it count as not
    // shown.
    canvas->SetActive(false);
    EXPECT_FALSE(qv::InterfaceInput::ClickButton(*b, &why));
    EXPECT_NE(why.find("not shown"), std::string::npos) << why;
    // The one click is from the first call; neither refusal reached the listener.
    EXPECT_EQ(clicks, 1);
}

TEST_F(InterfaceTest, ClicksBoundInDataCallMethodsByName) {
    // Targets are looked up while the data loads, and a missing one fails the load, so Manager and
    // Panel must exist before InstantiateJson runs.
    qv::GameObject* target = e.CreateObject("Manager");
    auto* probe = target->AddComponent<ClickProbe>();
    qv::GameObject* panel = e.CreateObject("Panel", canvas);
    // The bindings cover a method without an argument, one with an argument, and SetActive on the
    // object itself, for which the component is given as GameObject. A nested target is written as
    // a path, Canvas/Panel.
    qv::GameObject* go = e.InstantiateJson(qv::Json::parse(R"({"name": "Go", "components": [
        {"type": "RectTransform"},
        {"type": "Button", "onClick": [
            {"target": "Manager", "component": "ClickProbe", "method": "Hit"},
            {"target": "Manager", "component": "ClickProbe", "method": "HitWith", "argument": 7},
            {"target": "Canvas/Panel", "component": "GameObject", "method": "SetActive", "argument": false}]}]})"),
                                           "scenes/menu.json", canvas);
    int listener = 0;
    auto* b = go->GetComponent<qv::Button>();
    b->AddListener([&] { ++listener; });
    b->Click();
    EXPECT_EQ(probe->clicks, 2);
    EXPECT_EQ(probe->lastArg, 7);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(listener, 1);
    b->RemoveAllListeners();
    b->Click();
    EXPECT_EQ(listener, 1);
}

TEST_F(InterfaceTest, BadClickBindingFailsTheLoadNamingFileObjectAndField) {
    e.CreateObject("Manager")->AddComponent<ClickProbe>();
    // In order: a method that is not registered, HitWith without its argument, an unknown
    // component type and a target that does not exist. Each must stop the load rather than wait
    // for the first click.
    const char* bad[] = {
        R"({"target": "Manager", "component": "ClickProbe", "method": "Explode"})",
        R"({"target": "Manager", "component": "ClickProbe", "method": "HitWith"})",
        R"({"target": "Manager", "component": "Nothing", "method": "Hit"})",
        R"({"target": "Nobody", "component": "ClickProbe", "method": "Hit"})",
    };
    for (const char* call : bad) {
        SCOPED_TRACE(call);
        const qv::Json data = qv::Json::parse(
            std::string(R"({"name": "Broken", "components": [{"type": "Button", "onClick": [)") + call +
            "]}]}");
        try {
            e.InstantiateJson(data, "scenes/menu.json", canvas);
            // Reached when nothing was thrown. An exception of a type other than DataError is not
            // caught here, and gtest reports it as a failure.
            ADD_FAILURE() << "loaded";
        } catch (const qv::DataError& err) {
            const std::string msg = err.what();
            EXPECT_NE(msg.find("scenes/menu.json"), std::string::npos) << msg;
            EXPECT_NE(msg.find("Broken"), std::string::npos) << msg;
            EXPECT_NE(msg.find("onClick"), std::string::npos) << msg;
        }
    }
}

// ---- row stack
// Rows of 40, 20 and 60 between heights 300 and 0: the room left over is shared evenly above,
// between and below the rows shown, a hidden row leaves no band, and rows too tall for the band
// keep the least spacing and spill over both ends alike.
TEST_F(InterfaceTest, RowStackSharesTheRoomEvenlyAmongTheRowsShown) {
    qv::RectTransform* frame = Element("Frame", canvas, {0, 0, 400, 300});
    std::vector<qv::RectTransform*> rows;
    const float heights[] = {40, 20, 60};
    for (int i = 0; i < 3; ++i)
        rows.push_back(Element("Row" + std::to_string(i), frame->gameObject(), {0, 0, 100, heights[i]}));
    auto* stack = frame->gameObject()->AddComponent<qv::RowStack>();
    // The order of this list is the order of the rows from top to bottom.
    for (auto* r : rows) stack->rows.emplace_back(r->gameObject());
    struct Case {
        const char* name;
        float top, bottom, spacing;
        bool middleShown;
        std::vector<float> ys;  // bottom edges of the rows shown, top to bottom
    };
    // All shown: 300 less 120 of rows leaves 180, four gaps of 45, so the first bottom edge is 300
    // - 45 - 40 = 215. Middle hidden: 200 is left for three gaps of 66.667. Too tall: the rows and
    // two gaps of 10 need 140 in a band of 100, so 20 spills over each end, and the first row runs
    // from 120 down to 80.
    const Case cases[] = {
        {"all shown", 300, 0, 0, true, {215, 150, 45}},
        {"middle hidden", 300, 0, 0, false, {193.333f, 66.667f}},
        {"too tall for the band", 100, 0, 10, true, {80, 50, -20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stack->top = c.top;
        stack->bottom = c.bottom;
        stack->spacing = c.spacing;
        rows[1]->gameObject()->SetActive(c.middleShown);
        e.Step(kFrame);
        std::vector<float> ys;
        for (auto* r : rows)
            if (r->gameObject()->activeSelf()) ys.push_back(r->anchoredPosition.y);
        // An ASSERT, because the loop below indexes both lists with the same i.
        ASSERT_EQ(ys.size(), c.ys.size());
        for (std::size_t i = 0; i < ys.size(); ++i) EXPECT_NEAR(ys[i], c.ys[i], 0.01) << i;
    }
}

// ---- grid
class GridTest : public InterfaceTest {
  protected:
    GridTest() {
        qv::RectTransform* rt = Element("Grid", canvas, {100, 100, 400, 300});
        grid = rt->gameObject()->AddComponent<qv::GridLayoutGroup>();
        grid->constraint = qv::GridConstraint::FixedColumnCount;
        grid->constraintCount = 2;
        grid->cellSize = {100, 50};
        grid->spacing = {10, 20};
        // The first number is the left inset and the third the top one; the other two sides are 0.
        grid->padding = {5, 0, 8, 0};
        // The children start as 1x1 at the parent's corner, so the checks on place and size can
        // pass only if the grid sets both.
        for (const char* n : {"A", "B", "C"}) cells.push_back(Element(n, rt->gameObject(), {0, 0, 1, 1}));
        e.Step(kFrame);
    }
    // min() is the bottom-left corner while the grid fills from the top, so a cell's y is its top
    // edge less the cell height: 392 - 50 = 342.
    qv::Vec2 At(int i) const { return cells[static_cast<std::size_t>(i)]->CanvasRect().min(); }
    qv::GridLayoutGroup* grid;
    std::vector<qv::RectTransform*> cells;
};

TEST_F(GridTest, PlacesActiveChildrenInSiblingOrderFromTheTopLeft) {
    // Top-left of the content: x 100 + 5, top 400 - 8.
    EXPECT_EQ(At(0), (qv::Vec2{105, 342}));
    // The next column is at 105 + 100 + 10 = 215. After two columns the third cell wraps to y 342
    // - 50 - 20 = 272.
    EXPECT_EQ(At(1), (qv::Vec2{215, 342}));
    EXPECT_EQ(At(2), (qv::Vec2{105, 272}));
    EXPECT_EQ(cells[0]->CanvasRect().size(), (qv::Vec2{100, 50}));
    // The sibling order becomes C, A, B, so B now opens the second row.
    cells[2]->transform().SetAsFirstSibling();
    e.Step(kFrame);
    EXPECT_EQ(At(2), (qv::Vec2{105, 342}));
    EXPECT_EQ(At(0), (qv::Vec2{215, 342}));
    EXPECT_EQ(At(1), (qv::Vec2{105, 272}));
    cells[0]->gameObject()->SetActive(false);  // skipped: the rest close up
    e.Step(kFrame);
    EXPECT_EQ(At(1), (qv::Vec2{215, 342}));
}

TEST_F(GridTest, DisabledGridLeavesChildrenWhereTheyAre) {
    // The constructor's Step has already laid the cells out; those places must outlast another
    // Step although order and visibility change.
    grid->SetEnabled(false);
    cells[2]->transform().SetAsFirstSibling();
    cells[1]->gameObject()->SetActive(false);
    e.Step(kFrame);
    EXPECT_EQ(At(0), (qv::Vec2{105, 342}));
    EXPECT_EQ(At(2), (qv::Vec2{105, 272}));
}

// ---- tween
TEST_F(InterfaceTest, TweenRunsOnRealTimeWhileTheGameIsPaused) {
    // Created inactive, so that Open has to show it. No mode is set, and the tween then works on
    // localScale.
    qv::GameObject* panel = e.CreateObject("Pause", canvas, false);
    panel->AddComponent<qv::RectTransform>();
    auto* tween = panel->AddComponent<qv::UITween>();
    tween->duration = 0.5f;
    tween->ease = qv::Ease::Linear;
    e.SetTimeScale(0);

    tween->Open();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(tween->isOpen());
    // No step has run yet: Open itself puts the panel at scale 0, so it does not appear at full
    // size before the motion starts.
    EXPECT_FLOAT_EQ(panel->transform.localScale.x, 0);
    StepFor(e, 0.25f);
    EXPECT_NEAR(panel->transform.localScale.x, 0.5f, 0.02f);
    EXPECT_TRUE(tween->animating());
    StepFor(e, 0.25f);
    EXPECT_FLOAT_EQ(panel->transform.localScale.x, 1);
    EXPECT_FALSE(tween->animating());
    EXPECT_EQ(e.time().time, 0) << "game time must not have moved";

    tween->Close();
    // At 0.45 of 0.5 s the panel must still be active, or the end of the closing motion would not
    // be seen.
    StepFor(e, 0.45f);
    EXPECT_TRUE(panel->activeSelf());
    StepFor(e, 0.05f);
    EXPECT_FALSE(panel->activeSelf()) << "a finished close hides the panel";
    EXPECT_FALSE(tween->isOpen());
    // Toggle opens a closed tween, and both the flag and the visibility change before any step.
    tween->Toggle();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(tween->isOpen());
}

TEST_F(InterfaceTest, SlideTweenMovesTheAnchoredPositionAndStartsOpenWhenAsked) {
    qv::GameObject* go = e.InstantiateJson(qv::Json::parse(R"({"name": "Shop", "components": [
        {"type": "RectTransform"},
        {"type": "UITween", "mode": "Slide", "closedPosition": [0, -1200], "openPosition": [0, 0],
         "duration": 0.2, "ease": "OutQuad", "startOpen": true}]})"),
                                           "test", canvas);
    auto* rt = go->GetComponent<qv::RectTransform>();
    auto* tween = go->GetComponent<qv::UITween>();
    // startOpen puts the panel at openPosition during the load, without a step or an opening
    // motion.
    EXPECT_TRUE(tween->isOpen());
    EXPECT_EQ(rt->anchoredPosition, (qv::Vec2{0, 0}));
    tween->Close();
    StepFor(e, 0.1f);
    // At half time OutQuad gives 1 - 0.5 x 0.5 = 0.75, so y is near -900, past the midpoint of
    // -600.
    EXPECT_LT(rt->anchoredPosition.y, -600) << "OutQuad is past half way at half time";
    StepFor(e, 0.1f);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(rt->anchoredPosition, (qv::Vec2{0, -1200}));
}

TEST(EaseTest, EndsAreExactAndOutBackOvershoots) {
    // Walks the enum by number and relies on OutBack being its last value; a curve added after it
    // would go untested.
    for (int i = 0; i <= static_cast<int>(qv::Ease::OutBack); ++i) {
        const auto ease = static_cast<qv::Ease>(i);
        EXPECT_NEAR(qv::Evaluate(ease, 0), 0, 1e-5f) << i;
        EXPECT_NEAR(qv::Evaluate(ease, 1), 1, 1e-5f) << i;
    }
    EXPECT_GT(qv::Evaluate(qv::Ease::OutBack, 0.7f), 1);
}

}  // namespace
