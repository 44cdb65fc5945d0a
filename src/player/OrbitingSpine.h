#pragma once
// A spine circling the creature: stabs every enemy it passes through, as a fired spine does, but
// stays on its circle. It does not stop bullets; the teratomas do that.
#include "platform/core/Engine.h"

namespace qv {

class OrbitingSpine : public Component {
    QV_COMPONENT(OrbitingSpine)
  public:
    float knockbackAmount = 20;
    QV_FIELD(knockbackAmount);

    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace qv
