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
    std::vector<CompRef<SpriteRenderer>> spriteRenderers;
    float moveSpeed = 2;
    float restTime = 3;
    float maxX = 0, minX = 0, maxY = 0, minY = 0;

    void InitSortLayerOrder();
    void ChangeSortLayerOrder();
    // Keeps a point inside the rectangle on both axes; depth is left alone.
    Vec3 Held(Vec3 p) const;

    // Describe of the derived types calls this first.
    static void Describe(TypeBuilder<DriftingAlly>& t);

  protected:
    // One leg after another: a move that starts and ends at rest, fastest halfway, then a rest.
    Routine Movement();
};

}  // namespace qv
