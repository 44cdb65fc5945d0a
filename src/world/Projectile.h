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
    float moveSpeed = 10;
    float damage = 0;
    bool explosionProjectile = false;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;

    static void Describe(TypeBuilder<Projectile>& t);

  private:
    void DeactiveProjectile();
};

}  // namespace qv
