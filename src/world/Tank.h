#pragma once
// A tank: rolls in with the floor, fires a missile at a fixed interval and explodes on contact.
#include "world/Edible.h"

namespace qv {

class GameManager;

class Tank : public Edible {
    QV_COMPONENT(Tank)
  public:
    float damage = 10;  // of each missile
    float projectileShootDelay = 3;
    float explosionDamage = 50;
    ObjRef shootPos;
    TemplateRef missile;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;

    static void Describe(TypeBuilder<Tank>& t);

  private:
    Routine Shoot();
    CompRef<GameManager> gameManager;
};

}  // namespace qv
