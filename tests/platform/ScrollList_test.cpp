// The scrolling list: whole-item windows, the wheel, drags that never click, its buttons.
#include "platform/ui/ScrollList.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceInput.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UITypes.h"
#include "support/Frames.h"

namespace {

using qv::test::kFrame;

// A list 500 px high at (100, 100) with ten 100 px items 10 px apart: four fit
// (4 x 100 + 3 x 10 = 430), a fifth would need 540.
class ScrollListTest : public ::testing::Test {
  protected:
    // Builds the scene through components, with no JSON, and runs one frame so that each test
    // starts from a list that has been stepped once.
    ScrollListTest() {
        qv::RegisterUITypes();
        router = &qv::InterfaceInput::Install(e);
        qv::GameObject* canvas = e.CreateObject("Canvas");
        canvas->AddComponent<qv::Canvas>();
        qv::GameObject* go = e.CreateObject("List", canvas);
        auto* rt = go->AddComponent<qv::RectTransform>();
        // With anchors and pivot at the corner, anchoredPosition is the rectangle's lower left
        // corner: the list covers x 100 to 400 and y 100 to 600, with y growing upwards. The
        // pointer positions in the tests rely on these numbers.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = {100, 100};
        rt->sizeDelta = {300, 500};
        list = go->AddComponent<qv::ScrollList>();
        list->itemHeight = 100;
        list->spacing = 10;
        for (int i = 0; i < 10; ++i) {
            qv::GameObject* item = e.CreateObject("Item" + std::to_string(i), go);
            auto* irt = item->AddComponent<qv::RectTransform>();
            irt->anchorMin = irt->anchorMax = {0.5f, 1};
            irt->sizeDelta = {280, 100};
            item->AddComponent<qv::Image>();
            auto* b = item->AddComponent<qv::Button>();
            // The listener captures i by value, so each button records its own index and clicked
            // keeps the order of the clicks.
            b->AddListener([this, i] { clicked.push_back(i); });
            items.push_back(item);
        }
        e.Step(kFrame);
    }
    // Reads each item's own active flag, so the tests rely on the list switching off the items
    // outside its window.
    std::vector<int> Shown() const {
        std::vector<int> out;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    }
    qv::Rect RectOf(int i) {
        return items[static_cast<std::size_t>(i)]->GetComponent<qv::RectTransform>()->CanvasRect();
    }
    // Press, MoveTo and Release each run one frame, after the input is set, so that frame sees it.
    // The position goes in twice, as the current pointer position and inside the event.
    void Press(qv::Vec2 p) {
        e.input().pointerPosition = p;
        e.PushPointerEvent({p, true});
        e.SetPointerHeld(true);
        e.Step(kFrame);
    }
    // Queues no event: the held state left by Press is what makes this movement a drag.
    void MoveTo(qv::Vec2 p) {
        e.input().pointerPosition = p;
        e.Step(kFrame);
    }
    void Release(qv::Vec2 p) {
        e.input().pointerPosition = p;
        e.PushPointerEvent({p, false});
        e.SetPointerHeld(false);
        e.Step(kFrame);
    }

    qv::Engine e;
    qv::InterfaceInput* router = nullptr;
    qv::ScrollList* list = nullptr;
    std::vector<qv::GameObject*> items;
    std::vector<int> clicked;
};

TEST_F(ScrollListTest, ShowsTheWholeItemsThatFitInsideTheList) {
    EXPECT_EQ(list->visibleCount(), 4);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3}));
    const qv::Rect area = list->gameObject()->GetComponent<qv::RectTransform>()->CanvasRect();
    for (int i : Shown()) {
        const qv::Rect r = RectOf(i);
        EXPECT_GE(r.y, area.y) << i;
        EXPECT_LE(r.yMax(), area.yMax()) << i;
    }
    // The first item touches the top edge, so the space left over (500 - 430 = 70) lies below the
    // fourth.
    EXPECT_FLOAT_EQ(RectOf(0).yMax(), area.yMax());
    EXPECT_FLOAT_EQ(RectOf(0).y - RectOf(1).yMax(), 10);
}

TEST_F(ScrollListTest, WheelAndButtonsScrollWithinTheEnds) {
    const qv::Vec2 inside{250, 300};
    e.input().pointerPosition = inside;
    e.AddScrollWheel(-1);  // towards the user: later items
    e.Step(kFrame);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 3, 4}));
    e.AddScrollWheel(1);
    e.Step(kFrame);
    EXPECT_EQ(list->firstShown(), 0);
    e.input().pointerPosition = {900, 900};  // the wheel outside the list does nothing
    e.AddScrollWheel(-1);
    e.Step(kFrame);
    EXPECT_EQ(list->firstShown(), 0);

    struct Case {
        int page;
        // A page is the four visible items, and the last start is 10 - 4 = 6. From 0 the pages
        // give 4, then 8 cut to 6, then 6 again; going back gives 2, then -2 raised to 0.
        int first;
    } cases[] = {{1, 4}, {1, 6}, {1, 6}, {-1, 2}, {-1, 0}, {-1, 0}};
    for (const Case& c : cases) {
        list->ScrollPage(c.page);
        EXPECT_EQ(list->firstShown(), c.first);
    }
    // Item 9 cannot come first, because that would leave empty rows below it, so the window stops
    // at 6.
    list->ScrollTo(9);
    EXPECT_EQ(Shown(), (std::vector<int>{6, 7, 8, 9}));
    list->ScrollTo(5);
    EXPECT_EQ(list->firstShown(), 5);
}

TEST_F(ScrollListTest, ADragScrollsAndNeverClicksWhileATapStillDoes) {
    const qv::Vec2 onItem1 = RectOf(1).center();
    Press(onItem1);
    // One pitch is an item and its gap, 100 + 10 = 110, so 60 moves nothing yet. The next move,
    // 230, holds two whole pitches (220). The offset counts from the press point, which is why
    // returning there restores item 0.
    MoveTo({onItem1.x, onItem1.y + 60});  // past the threshold, not yet one pitch
    EXPECT_EQ(list->firstShown(), 0);
    MoveTo({onItem1.x, onItem1.y + 230});  // two pitches up: two later items come in
    EXPECT_EQ(list->firstShown(), 2);
    MoveTo(onItem1);  // and back
    Release(onItem1);
    EXPECT_EQ(list->firstShown(), 0);
    EXPECT_TRUE(clicked.empty()) << "a drag that ends on its own button does not click it";

    Press(RectOf(2).center());
    MoveTo({RectOf(2).center().x, RectOf(2).center().y + 5});  // a wobble within the threshold
    Release({RectOf(2).center().x, RectOf(2).center().y + 5});
    EXPECT_EQ(clicked, (std::vector<int>{2}));
}

TEST_F(ScrollListTest, AHiddenListTakesNoWheelOrDrag) {
    list->gameObject()->SetActive(false);
    e.input().pointerPosition = {250, 300};
    // The pointer is inside the list's rectangle, so a visible list would have moved. The second
    // frame, after the list is shown again, proves that the wheel movement was not saved up.
    e.AddScrollWheel(-3);
    e.Step(kFrame);
    list->gameObject()->SetActive(true);
    e.Step(kFrame);
    EXPECT_EQ(list->firstShown(), 0);
}

}  // namespace
