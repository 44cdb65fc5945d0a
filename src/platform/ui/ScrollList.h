#pragma once
// A vertical list that shows as many of its items as fit in its rect and scrolls through the rest
// by whole items: the mouse wheel, a drag (mouse or finger) over the list, or buttons bound to
// ScrollItems / ScrollPage. Items are the children of `content` (this object when unset), laid
// out top to bottom one pitch (itemHeight + spacing) apart; an item outside the window is
// hidden, so nothing is ever drawn half outside the list and no clipping is needed. The list
// owns its items' active flags. A drag further than dragThreshold lets go of the button it began
// on, so scrolling never buys or wears anything.
#include "platform/core/Object.h"

namespace qv {

class Button;

class ScrollList : public Component {
    QV_COMPONENT(ScrollList)
  public:
    ObjRef content;
    QV_FIELD(content);
    float itemHeight = 100;  // reference pixels
    QV_FIELD(itemHeight, qv::AtLeast(0));
    float spacing = 0;
    QV_FIELD(spacing);
    float topPadding = 0;
    QV_FIELD(topPadding);
    float dragThreshold = 12;  // reference pixels before a press becomes a drag
    QV_FIELD(dragThreshold, qv::AtLeast(0));
    // Made not interactable at the ends.
    CompRef<Button> upButton;
    QV_FIELD(upButton);
    CompRef<Button> downButton;
    QV_FIELD(downButton);

    // Scrolls by n items (positive: towards the end of the list), within the ends.
    void ScrollItems(int n);
    QV_METHOD(ScrollItems);
    // Scrolls by n windows of items.
    void ScrollPage(int n);
    QV_METHOD(ScrollPage);
    // Makes item i visible, scrolling as little as needed.
    void ScrollTo(int item);
    QV_METHOD(ScrollTo);
    int firstShown() const { return first_; }
    int itemCount() const;
    // Items that fit in the list's rect (at least 1).
    int visibleCount() const;
    // The object whose children are the items.
    GameObject& Content() const;
    // The index of an item (a child of the content), or -1.
    int IndexOf(const GameObject& item) const;
    // Places and shows or hides the items now (Update does this every frame).
    void Layout();

    void Start() override { Layout(); }
    void Update() override;
    void OnDisable() override { dragging_ = false; }

  private:
    float pitch() const { return itemHeight + spacing; }
    int first_ = 0;
    QV_STATE(first_, qv::As("firstShown"));
    bool dragging_ = false;  // a press that began over the list is held
    bool dragMoved_ = false;
    float dragAnchorY_ = 0;
};

}  // namespace qv
