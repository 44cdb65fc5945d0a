#pragma once
// An orthographic camera looking down -z at its transform's x and y.
#include "platform/core/Object.h"
#include "platform/core/Rect.h"

namespace qv {

class Camera : public Component {
    QV_COMPONENT(Camera)
  public:
    float orthographicSize = 5;  // half the view height in world units
    QV_FIELD(orthographicSize);
    Color backgroundColor{0.18f, 0.23f, 0.31f, 1};
    QV_FIELD(backgroundColor);
    int depth = 0;
    QV_FIELD(depth);

    // The first active, enabled camera of the current engine (null when there is none).
    static Camera* main();
    static Camera* main(const Engine& engine);

    // The world rectangle in view, its width following the screen's aspect.
    Rect WorldView() const;
    // Screen pixels (origin bottom-left) to world and back.
    Vec2 ScreenToWorldPoint(Vec2 screenPixels) const;
    Vec2 WorldToScreenPoint(Vec2 world) const;
};

}  // namespace qv
