#pragma once
// Placement of an interface element inside its parent's rectangle (the canvas for the top
// level). The transform's localScale scales the element and its children around the pivot;
// a y (or x) rotation narrows it by its cosine, as the card flips need. z rotation is not laid out.
#include "platform/core/Object.h"
#include "platform/core/Rect.h"

namespace qv {

class RectTransform : public Component {
    QV_COMPONENT(RectTransform)
  public:
    Vec2 anchorMin{0.5f, 0.5f};  // fractions of the parent's rect
    QV_FIELD(anchorMin);
    Vec2 anchorMax{0.5f, 0.5f};
    QV_FIELD(anchorMax);
    Vec2 pivot{0.5f, 0.5f};    // fraction of the own rect
    QV_FIELD(pivot);
    Vec2 anchoredPosition{};   // pivot offset from the anchors' reference point, reference pixels
    QV_FIELD(anchoredPosition);
    Vec2 sizeDelta{100, 100};  // size beyond the anchors' span
    QV_FIELD(sizeDelta);

    // The unscaled rect in the parent's layout space.
    Rect LocalRect() const;
    // Where the element is on the canvas, parents' and own scale applied.
    Rect CanvasRect() const;
    // Product of the scales down to this element (what the back end scales sprites and text by);
    // negative when mirrored, as a card turned past 90 degrees about y shows its back.
    Vec2 CanvasScale() const;
    Vec2 size() const { return LocalRect().size(); }

    // The layout rect of an object's children, in canvas space: the object's canvas rect, the
    // canvas's rect for a Canvas object, or the parent's for an object without RectTransform.
    static Rect CanvasRectOf(const GameObject& go);
};

}  // namespace qv
