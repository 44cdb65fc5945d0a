#pragma once
// The creature the player steers: rises while the pointer is held and sinks when released,
// eats what it touches, bumps armoured enemies back, and runs the firing loops that cards start.
#include <vector>

#include "platform/core/Engine.h"

namespace qv {

class Animator;
class GameManager;
class SpriteRenderer;
class Edible;

class Player : public Component {
    QV_COMPONENT(Player)
  public:
    float knockbackPower = 30;
    QV_FIELD(knockbackPower);
    float upDownSpeed = 6.5f;
    QV_FIELD(upDownSpeed, qv::InRange(-1000, 1000));
    float maxY = 3;
    QV_FIELD(maxY);
    float minY = -2.4f;
    QV_FIELD(minY);
    double sumOfGoldThisRound = 0;
    QV_FIELD(sumOfGoldThisRound);
    CompRef<GameManager> gameManager;
    QV_STATE(gameManager);
    CompRef<SpriteRenderer> faceSR;
    QV_FIELD(faceSR);
    // Each gets the trigger "eat" on a bite: the body's squash and the shadow's, kept in step.
    std::vector<CompRef<Animator>> eatAnimators;
    QV_FIELD(eatAnimators);
    SpriteRef face_eat;
    QV_FIELD(face_eat);
    SpriteRef face_idle;
    QV_FIELD(face_idle);
    TemplateRef hedgehogProjectile;
    QV_FIELD(hedgehogProjectile);
    TemplateRef scarabProjectile;
    QV_FIELD(scarabProjectile);
    TemplateRef thirdEyeProjectile;
    QV_FIELD(thirdEyeProjectile);
    float hedgehogCoolTime = 3.5f;
    QV_FIELD(hedgehogCoolTime);
    float scarabCoolTime = 6.5f;
    QV_FIELD(scarabCoolTime);

    void Awake() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;

    // Turns what was eaten into health, evolution points and gold.
    void Eat(Edible& edible);
    // Each replaces a running loop of the same kind.
    void StartShootHedgehogProjectile(int number);
    QV_METHOD(StartShootHedgehogProjectile);
    void StartShootScarabProjectile(int number);
    QV_METHOD(StartShootScarabProjectile);
    void StartShootThirdEyeProjectile(float coolTime);
    QV_METHOD(StartShootThirdEyeProjectile);

  private:
    Routine EatMotion();
    Routine EattenAnimation(ObjRef enemy, CompRef<Edible> edible);
    Routine ShootHedgehogProjectile(int number);
    Routine ShootScarabProjectile(int number);
    Routine ShootThirdEyeProjectile(float coolTime);
    bool SkillsPaused() const;

    float eatMotionTime = 0;
    QV_STATE(eatMotionTime);
    bool eattingState = false;
    QV_STATE(eattingState);
    RoutineHandle eatMotionCor;
    RoutineHandle hedgehogCor;
    RoutineHandle scarabCor;
    RoutineHandle thirdEyeCor;
};

}  // namespace qv
