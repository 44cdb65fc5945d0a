#pragma once
// What the overseer and the infestor share: a drift at random inside a fixed rectangle of the
// field, resting between legs, and a drawing order kept by height like the edibles'.
#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"

namespace qv {

class SpriteRenderer;

class DriftingAlly : public Component {
    QV_COMPONENT(DriftingAlly)
  public:
    std::vector<int32_t> originalSortLayer;
    QV_STATE(originalSortLayer);
    std::vector<CompRef<SpriteRenderer>> spriteRenderers;
    QV_STATE(spriteRenderers);
    float moveSpeed = 2;
    QV_FIELD(moveSpeed, qv::InRange(-1000, 1000));
    float restTime = 3;
    QV_FIELD(restTime);
    float maxX = 0, minX = 0, maxY = 0, minY = 0;
    QV_FIELD(maxX);
    QV_FIELD(minX);
    QV_FIELD(maxY);
    QV_FIELD(minY);

    void InitSortLayerOrder();
    QV_METHOD(InitSortLayerOrder);
    void ChangeSortLayerOrder();
    QV_METHOD(ChangeSortLayerOrder);
    // Keeps a point inside the rectangle on both axes; depth is left alone.
    Vec3 Held(Vec3 p) const;

  protected:
    // One leg after another: a move that starts and ends at rest, fastest halfway, then a rest.
    Routine Movement();
};

}  // namespace qv
