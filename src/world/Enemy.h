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
    QV_COMPONENT(Enemy)
  public:
    // An enemy that is neither eaten nor hit is removed this long after it became active.
    static constexpr double lifetimeSeconds = 15;

    float damage = 10;
    float projectileShootDelay = 3;
    int32_t projectileNum = 0;  // 0 aimed bullet, 1 aimed launcher shell, 2 three-way spread
    bool reflectionDamagable = false;
    float reflectionDamage = 10;
    bool smallMeat = false;
    bool isGiant = false;
    bool isRider = false;
    float leftSpeed = 0;
    int32_t meatNumber = 2;
    std::vector<ObjRef> armor;
    std::vector<ObjRef> weapon;
    std::vector<ObjRef> shootPos;
    int32_t hp = 1;
    CompRef<SpriteRenderer> bodySpriteRenderer;
    SpriteRef body_idle, body_runaway, body_damaged;
    ObjRef body;
    ObjRef shadow;
    bool isEatten = false;
    bool eattenInstantly = false;

    void Awake() override;
    void Start() override;

    // The one way to hit an enemy: knocks it away from the attacker and strips one armour piece.
    void ExcuteDamagedAndKnockback(float knockbackAmount, Transform& attackingTransform,
                                   bool canContinousAttack);
    // Turns the enemy into its meat pieces at once and removes it.
    void ChangeMeat();

    // value x (1 + distance x rate) + distance x gate level x rate x 0.3: what every enemy,
    // rocket, tank and hazard does to its damage when it first becomes active.
    static float ScaleByDistance(float value, float distance, float rate, float gateLevel);

    bool equipped() const { return equippedWeapon; }
    bool shootingBlocked() const { return cantShoot; }
    bool attacked() const { return isAttacked; }

    static void Describe(TypeBuilder<Enemy>& t);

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
    float originalSpeed = 0;
    CompRef<Animator> animator;
    CompRef<GameManager> gameManager;
    CompRef<SpriteRenderer> bodySpriteR;
    bool cantShoot = false;
    bool isAttacked = false;
    RoutineHandle upDown_;
};

}  // namespace qv
