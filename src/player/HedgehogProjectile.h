#pragma once
// A spine shot from the creature's back: leaves at a random angle within rotateAmount of straight
// ahead, flies straight, hits the first enemy it meets and is gone after 20 s in any case.
#include "platform/core/Engine.h"

namespace qv {

class HedgehogProjectile : public Component {
    QV_COMPONENT(HedgehogProjectile)
  public:
    static constexpr double lifetimeSeconds = 20;
    static constexpr float knockback = 20;

    float moveSpeed = 20;
    QV_FIELD(moveSpeed, qv::InRange(-1000, 1000));
    float rotateAmount = 65;
    QV_FIELD(rotateAmount);

    void Awake() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace qv
