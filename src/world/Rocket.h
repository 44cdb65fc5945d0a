#pragma once
// A rocket: drifts in to a waiting place, holds there shaking, then dashes at the player.
#include "world/Edible.h"

namespace qv {

class GameManager;

class Rocket : public Edible {
    QV_COMPONENT(Rocket)
  public:
    float explosionDamage = 30;
    float waitXPos = 5;
    float waitTime = 2;
    float shakeSpeed = 30;
    float shakeAmount = 0.1f;
    float dashSpeed = 10;
    // Past this x the rocket has left the screen on the left and is removed (the end line
    // does not take rockets).
    float removeXPos = -12;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;

    static void Describe(TypeBuilder<Rocket>& t);

  private:
    Routine WaitAndDash();
    CompRef<GameManager> gameManager;
};

}  // namespace qv
