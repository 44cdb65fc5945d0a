#pragma once
// A sprite in the world: the back end draws it at the transform with the manifest's size and
// pivot, tinted, in sortingOrder (lower first; ties in creation order).
#include "platform/core/Object.h"
#include "platform/core/Rect.h"

namespace qv {

class SpriteRenderer : public Component {
    QV_COMPONENT(SpriteRenderer)
  public:
    SpriteRef sprite;
    QV_FIELD(sprite);
    Color color{1, 1, 1, 1};
    QV_FIELD(color);
    int sortingOrder = 0;
    QV_FIELD(sortingOrder);
    bool flipX = false, flipY = false;
    QV_FIELD(flipX);
    QV_FIELD(flipY);

    // Axis-aligned world bounds from the manifest size and pivot, the lossy scale and the
    // z rotation; an empty rect at the position when the sprite is unknown or unset.
    Rect WorldBounds() const;
    // Size of the sprite in world units before scaling (0 when unknown).
    Vec2 SpriteSizeUnits() const;
};

}  // namespace qv
