#pragma once
// A bolt from the third eye: flies straight ahead and hits the first enemy it meets. Fired to the
// right, it never reaches the end line behind the creature, so it also leaves past rightEdgeX.
#include "platform/core/Engine.h"

namespace qv {

class ThirdEye : public Component {
    QV_COMPONENT(ThirdEye)
  public:
    static constexpr float knockback = 20;

    float moveSpeed = 15;
    QV_FIELD(moveSpeed, qv::InRange(-1000, 1000));
    // Past this x the bolt has left the play area on the side enemies come from.
    float rightEdgeX = 14;
    QV_FIELD(rightEdgeX);

    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace qv
