#pragma once
// A body circling the creature (teratomas, spines): placed on its circle when shown, then turned
// around the centre every frame and drawn back onto the radius at no more than radiusSpeed.
#include "platform/core/Engine.h"

namespace qv {

class Orbit : public Component {
    QV_COMPONENT(Orbit)
  public:
    ObjRef center;
    QV_FIELD(center);
    float radius = 2;
    QV_FIELD(radius, qv::InRange(0, 1000));
    float radiusSpeed = 0.5f;
    QV_FIELD(radiusSpeed, qv::InRange(-1000, 1000));
    float rotationSpeed = 80;
    QV_FIELD(rotationSpeed, qv::InRange(-100000, 100000));

    void OnEnable() override;
    void Update() override;

  private:
    Vec3 axis{0, 0, 1};
    QV_STATE(axis);
    Vec3 desiredPosition{};
    QV_STATE(desiredPosition);
};

}  // namespace qv
