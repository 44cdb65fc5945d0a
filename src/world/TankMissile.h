#pragma once
// A tank's missile: flies left faster than the floor and explodes on the player.
#include "platform/core/Engine.h"

namespace qv {

class GameManager;

class TankMissile : public Component {
    QV_COMPONENT(TankMissile)
  public:
    float moveSpeed = 20;
    QV_FIELD(moveSpeed, qv::InRange(-1000, 1000));
    float damage = 0;  // set by the tank that fires it
    QV_FIELD(damage);

    void Awake() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;

  private:
    CompRef<GameManager> gameManager;
};

}  // namespace qv
