#pragma once
// A soldier, dog, giant or fat enemy: stands, charges or runs away, shoots in one of three
// patterns, is knocked back and stripped of armour by hits, and ends as meat pieces.
#include <cstdint>
#include <vector>

#include "world/Edible.h"

namespace qv {

class Animator;
class GameManager;
class SpriteRenderer;

class Enemy : public Edible {
    QV_COMPONENT(Enemy, Edible)
  public:
    // An enemy that is neither eaten nor hit is removed this long after it became active.
    static constexpr double lifetimeSeconds = 15;

    float damage = 10;
    QV_FIELD(damage);
    float projectileShootDelay = 3;
    QV_FIELD(projectileShootDelay);
    int32_t projectileNum = 0;  // 0 aimed bullet, 1 aimed launcher shell, 2 three-way spread
    QV_FIELD(projectileNum);
    bool reflectionDamagable = false;
    QV_FIELD(reflectionDamagable);
    float reflectionDamage = 10;
    QV_FIELD(reflectionDamage);
    bool smallMeat = false;
    QV_FIELD(smallMeat);
    bool isGiant = false;
    QV_FIELD(isGiant);
    bool isRider = false;
    QV_FIELD(isRider);
    float leftSpeed = 0;
    QV_FIELD(leftSpeed, qv::InRange(-1000, 1000));
    int32_t meatNumber = 2;
    QV_FIELD(meatNumber);
    std::vector<ObjRef> armor;
    QV_FIELD(armor);
    std::vector<ObjRef> weapon;
    QV_FIELD(weapon);
    std::vector<ObjRef> shootPos;
    QV_FIELD(shootPos);
    int32_t hp = 1;
    QV_FIELD(hp);
    CompRef<SpriteRenderer> bodySpriteRenderer;
    QV_FIELD(bodySpriteRenderer);
    SpriteRef body_idle, body_runaway, body_damaged;
    QV_FIELD(body_idle);
    QV_FIELD(body_runaway);
    QV_FIELD(body_damaged);
    ObjRef body;
    QV_FIELD(body);
    ObjRef shadow;
    QV_FIELD(shadow);
    bool isEatten = false;
    QV_FIELD(isEatten);
    bool eattenInstantly = false;
    QV_FIELD(eattenInstantly);

    void Awake() override;
    void Start() override;

    // The one way to hit an enemy: knocks it away from the attacker and strips one armour piece.
    void ExcuteDamagedAndKnockback(float knockbackAmount, Transform& attackingTransform,
                                   bool canContinousAttack);
    // Turns the enemy into its meat pieces at once and removes it.
    void ChangeMeat();
    QV_METHOD(ChangeMeat);

    // value x (1 + distance x rate) + distance x gate level x rate x 0.3: what every enemy,
    // rocket, tank and hazard does to its damage when it first becomes active.
    static float ScaleByDistance(float value, float distance, float rate, float gateLevel);

    bool equipped() const { return equippedWeapon; }
    bool shootingBlocked() const { return cantShoot; }
    bool attacked() const { return isAttacked; }

  private:
    void SetAbilityByDistance();
    void SetAbility();
    void SetDirection();
    Routine MoveUpDown();
    Routine DamagedAndKnockback(float knockbackAmount, Vec3 attackerPosition, bool canContinousAttack);
    Routine DamagedColorAnimation();
    Routine Shoot(int shootPosNum);
    void FireBullet(GameObject* bullet, Vec3 at, bool guided, float angleZ);
    void ShowBody(const SpriteRef& sprite);

    bool equippedWeapon = false;
    QV_STATE(equippedWeapon);
    float originalSpeed = 0;
    QV_STATE(originalSpeed);
    CompRef<Animator> animator;
    CompRef<GameManager> gameManager;
    CompRef<SpriteRenderer> bodySpriteR;
    bool cantShoot = false;
    QV_STATE(cantShoot);
    bool isAttacked = false;
    QV_STATE(isAttacked);
    RoutineHandle upDown_;
};

}  // namespace qv
