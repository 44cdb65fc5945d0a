#pragma once
// A parasite from the infestor: hunts an enemy and turns it into meat, whatever its armour.
#include "platform/core/Engine.h"

namespace qv {

class Enemy;

class Parasite : public Component {
    QV_COMPONENT(Parasite)
  public:
    float moveSpeed = 5;
    QV_FIELD(moveSpeed, qv::InRange(-1000, 1000));

    void Awake() override;

    // The enemy hunted now (none while looking).
    CompRef<Enemy> target;
    QV_STATE(target);
};

}  // namespace qv
