#pragma once
// A tank: rolls in with the floor, fires a missile at a fixed interval and explodes on contact.
#include "world/Edible.h"

namespace qv {

class GameManager;

class Tank : public Edible {
    QV_COMPONENT(Tank, Edible)
  public:
    float damage = 10;  // of each missile
    QV_FIELD(damage);
    float projectileShootDelay = 3;
    QV_FIELD(projectileShootDelay);
    float explosionDamage = 50;
    QV_FIELD(explosionDamage);
    ObjRef shootPos;
    QV_FIELD(shootPos);
    TemplateRef missile;
    QV_FIELD(missile);

    void Awake() override;
    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;

  private:
    Routine Shoot();
    CompRef<GameManager> gameManager;
};

}  // namespace qv
