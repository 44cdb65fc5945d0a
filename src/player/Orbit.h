#pragma once
// A body circling the creature (teratomas, spines): placed on its circle when shown, then turned
// around the centre every frame and drawn back onto the radius at no more than radiusSpeed.
#include "platform/core/Engine.h"

namespace qv {

class Orbit : public Component {
    QV_COMPONENT(Orbit)
  public:
    ObjRef center;
    float radius = 2;
    float radiusSpeed = 0.5f;
    float rotationSpeed = 80;

    void OnEnable() override;
    void Update() override;

    static void Describe(TypeBuilder<Orbit>& t);

  private:
    Vec3 axis{0, 0, 1};
    Vec3 desiredPosition{};
};

}  // namespace qv
