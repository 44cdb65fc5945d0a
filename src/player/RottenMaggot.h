#pragma once
// The rotten maggot shown around the creature during its invincible spell: its stench drives off
// every enemy it touches (a knockback hit) and it eats the bullets that reach it, so the spell is
// a moment to charge through a crowd rather than only a shield.
#include "platform/core/Engine.h"

namespace qv {

class RottenMaggot : public Component {
    QV_COMPONENT(RottenMaggot)
  public:
    float knockbackAmount = 15;
    QV_FIELD(knockbackAmount);

    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace qv
