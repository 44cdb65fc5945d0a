#pragma once
// The overseer's beam: while shown, it strikes every enemy in it (a knockback hit, so armour comes
// off piece by piece and a bare enemy turns to meat) and burns away enemy bullets and shells.
// Hazards and rockets are left alone: the beam clears soldiers, not the lab's traps.
#include "platform/core/Engine.h"

namespace qv {

class LaserBeam : public Component {
    QV_COMPONENT(LaserBeam)
  public:
    float knockbackAmount = 20;
    QV_FIELD(knockbackAmount);

    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace qv
