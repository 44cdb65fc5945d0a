#pragma once
// A beetle that hunts an enemy and knocks it back when it reaches it.
#include "platform/core/Engine.h"

namespace qv {

class Enemy;

class Scarab : public Component {
    QV_COMPONENT(Scarab)
  public:
    static constexpr float knockback = 5;

    float moveSpeed = 5;
    QV_FIELD(moveSpeed, qv::InRange(-1000, 1000));

    void Awake() override;

    // The enemy hunted now (none while looking).
    CompRef<Enemy> target;
    QV_STATE(target);
};

}  // namespace qv
