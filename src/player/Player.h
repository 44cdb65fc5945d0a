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
    float upDownSpeed = 6.5f;
    float maxY = 3;
    float minY = -2.4f;
    double sumOfGoldThisRound = 0;
    CompRef<GameManager> gameManager;
    CompRef<SpriteRenderer> faceSR;
    // Each gets the trigger "eat" on a bite: the body's squash and the shadow's, kept in step.
    std::vector<CompRef<Animator>> eatAnimators;
    SpriteRef face_eat;
    SpriteRef face_idle;
    TemplateRef hedgehogProjectile;
    TemplateRef scarabProjectile;
    TemplateRef thirdEyeProjectile;
    float hedgehogCoolTime = 3.5f;
    float scarabCoolTime = 6.5f;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;

    // Turns what was eaten into health, evolution points and gold.
    void Eat(Edible& edible);
    // Each replaces a running loop of the same kind.
    void StartShootHedgehogProjectile(int number);
    void StartShootScarabProjectile(int number);
    void StartShootThirdEyeProjectile(float coolTime);

    static void Describe(TypeBuilder<Player>& t);

  private:
    Routine EatMotion();
    Routine EattenAnimation(ObjRef enemy, CompRef<Edible> edible);
    Routine ShootHedgehogProjectile(int number);
    Routine ShootScarabProjectile(int number);
    Routine ShootThirdEyeProjectile(float coolTime);
    bool SkillsPaused() const;

    float eatMotionTime = 0;
    bool eattingState = false;
    RoutineHandle eatMotionCor;
    RoutineHandle hedgehogCor;
    RoutineHandle scarabCor;
    RoutineHandle thirdEyeCor;
};

}  // namespace qv
