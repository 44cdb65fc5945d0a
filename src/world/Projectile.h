#pragma once
// A pooled enemy bullet: aims at the creature once when fired (if guided), flies straight,
// goes back to its pool on a hit, at the end line or after its lifetime.
#include "platform/core/Engine.h"

namespace qv {

class Projectile : public Component {
    QV_COMPONENT(Projectile)
  public:
    static constexpr double lifetimeSeconds = 10;

    bool guided = true;
    QV_FIELD(guided);
    float moveSpeed = 10;
    QV_FIELD(moveSpeed, qv::InRange(-1000, 1000));
    float damage = 0;
    QV_FIELD(damage);
    bool explosionProjectile = false;
    QV_FIELD(explosionProjectile);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;

  private:
    void DeactiveProjectile();
    QV_METHOD(DeactiveProjectile);
};

}  // namespace qv
