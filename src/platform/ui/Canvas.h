#pragma once
// The root of an interface tree. Units are reference pixels of a 1920x1080 canvas with the
// origin at the bottom-left; the back end scales the canvas to the window. Canvases draw in
// sortingOrder (ties in creation order), each depth-first in sibling order, parents first.
#include <functional>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Rect.h"

namespace qv {

class Canvas : public Component {
    QV_COMPONENT(Canvas)
  public:
    int sortingOrder = 0;
    QV_FIELD(sortingOrder);
    Vec2 referenceResolution{1920, 1080};
    QV_FIELD(referenceResolution);

    Rect CanvasRect() const { return {0, 0, referenceResolution.x, referenceResolution.y}; }
    // Shown root canvases (active in hierarchy, enabled, no canvas above them), in drawing order.
    static std::vector<Canvas*> InDrawOrder(const Engine& engine);
    // Visits this canvas's shown objects in drawing order: the canvas object, then its active
    // descendants depth-first in sibling order. Inactive objects hide their whole subtree.
    void ForEachShown(const std::function<void(GameObject&)>& visit) const;
    // The nearest Canvas on the object or above it (null outside any interface tree).
    static Canvas* Of(const GameObject& go);
    // Shown: active in hierarchy and under an enabled, active canvas.
    static bool IsShown(const GameObject& go);
};

}  // namespace qv
