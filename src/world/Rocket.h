#pragma once
// A rocket: drifts in to a waiting place, holds there shaking, then dashes at the player.
#include "world/Edible.h"

namespace qv {

class GameManager;

class Rocket : public Edible {
    QV_COMPONENT(Rocket, Edible)
  public:
    float explosionDamage = 30;
    QV_FIELD(explosionDamage);
    float waitXPos = 5;
    QV_FIELD(waitXPos);
    float waitTime = 2;
    QV_FIELD(waitTime);
    float shakeSpeed = 30;
    QV_FIELD(shakeSpeed, qv::InRange(-100000, 100000));
    float shakeAmount = 0.1f;
    QV_FIELD(shakeAmount);
    float dashSpeed = 10;
    QV_FIELD(dashSpeed, qv::InRange(-1000, 1000));
    // Past this x the rocket has left the screen on the left and is removed (the end line
    // does not take rockets).
    float removeXPos = -12;
    QV_FIELD(removeXPos);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;

  private:
    Routine WaitAndDash();
    CompRef<GameManager> gameManager;
};

}  // namespace qv
