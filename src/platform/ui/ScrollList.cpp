/*
 * Keeps a window of whole items over the content's children, with first_ as the index of the top
 * one. Wheel, drag and the public scroll methods change it through ScrollItems, which clamps it
 * and calls Layout to place, show and hide the items. Update also ends with Layout, so items added
 * or removed since are picked up at the next update. Counting, indexing and layout skip the same
 * children, destroyed ones and those without RectTransform, so their indices agree.
 */
#include "platform/ui/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InterfaceInput.h"
#include "platform/ui/RectTransform.h"

namespace qv {

QV_DEFINE_FIELDS(ScrollList);

GameObject& ScrollList::Content() const {
    GameObject* c = content.get();
    return c ? *c : *gameObject();
}

int ScrollList::itemCount() const {
    int n = 0;
    for (const GameObject* child : Content().transform.children())
        if (!child->destroyed() && child->GetComponent<RectTransform>()) ++n;
    return n;
}

int ScrollList::IndexOf(const GameObject& item) const {
    int i = 0;
    for (const GameObject* child : Content().transform.children()) {
        if (child->destroyed() || !child->GetComponent<RectTransform>()) continue;
        if (child == &item) return i;
        ++i;
    }
    return -1;
}

int ScrollList::visibleCount() const {
    const RectTransform* rt = gameObject()->GetComponent<RectTransform>();
    if (!rt || pitch() <= 0) return 1;
    // The last item needs its height, not the spacing after it.
    const float room = rt->size().y - topPadding + spacing;
    // A rect 320 high with itemHeight 100, spacing 10 and no padding has room 330 for a pitch of
    // 110, so 3 items. The small addition keeps a quotient rounded just under a whole number from
    // losing an item.
    return std::max(1, static_cast<int>(std::floor(room / pitch() + 1e-4f)));
}

void ScrollList::ScrollItems(int n) {
    const int last = std::max(0, itemCount() - visibleCount());
    first_ = std::clamp(first_ + n, 0, last);
    Layout();
}

void ScrollList::ScrollPage(int n) { ScrollItems(n * visibleCount()); }

// With items 2 to 4 shown, asking for 6 scrolls by 2 so that it becomes the last one; an item
// already in the window moves nothing.
void ScrollList::ScrollTo(int item) {
    if (item < first_)
        ScrollItems(item - first_);
    else if (item >= first_ + visibleCount())
        ScrollItems(item - (first_ + visibleCount() - 1));
}

void ScrollList::Layout() {
    const int shown = visibleCount();
    first_ = std::clamp(first_, 0, std::max(0, itemCount() - shown));
    int i = 0;
    for (GameObject* child : Content().transform.children()) {
        RectTransform* rt = child->GetComponent<RectTransform>();
        if (child->destroyed() || !rt) continue;
        const int slot = i - first_;
        // Anchors and pivot go to the top edge so that y is a plain offset downwards; the x
        // settings stay the item's own.
        rt->anchorMin = {rt->anchorMin.x, 1};
        rt->anchorMax = {rt->anchorMax.x, 1};
        rt->pivot = {rt->pivot.x, 1};
        rt->anchoredPosition.y = -(topPadding + static_cast<float>(slot) * pitch());
        const bool visible = slot >= 0 && slot < shown;
        if (child->activeSelf() != visible) child->SetActive(visible);
        ++i;
    }
    const int last = std::max(0, i - shown);
    if (Button* up = upButton.get()) up->interactable = first_ > 0;
    if (Button* down = downButton.get()) down->interactable = first_ < last;
}

void ScrollList::Update() {
    InputState& in = engine().input();
    const RectTransform* rt = gameObject()->GetComponent<RectTransform>();
    const bool shown = rt && Canvas::IsShown(*gameObject());
    const Rect area = rt ? rt->CanvasRect() : Rect{};
    if (shown && in.scrollWheel != 0 && area.Contains(in.pointerPosition))
        ScrollItems(in.scrollWheel > 0 ? -1 : 1);
    for (const PointerEvent& ev : in.pointerEvents) {
        if (ev.down && shown && area.Contains(ev.screen)) {
            dragging_ = true;
            dragMoved_ = false;
            dragAnchorY_ = ev.screen.y;
        } else if (!ev.down) {
            dragging_ = false;
        }
    }
    if (dragging_ && pitch() > 0) {
        // Pulling up (canvas y grows upwards) brings later items in, one per pitch moved.
        const float moved = in.pointerPosition.y - dragAnchorY_;
        if (!dragMoved_ && std::fabs(moved) > dragThreshold) {
            dragMoved_ = true;
            if (InterfaceInput* router = InterfaceInput::Of(engine())) router->CancelPress();
        }
        if (dragMoved_) {
            const int steps = static_cast<int>(moved / pitch());
            if (steps != 0) {
                ScrollItems(steps);
                // The anchor moves by the whole pitches used and keeps the rest: a pull of 250 at
                // pitch 110 gives 2 steps and leaves 30 towards the next.
                dragAnchorY_ += static_cast<float>(steps) * pitch();
            }
        }
    }
    Layout();
}

}  // namespace qv
