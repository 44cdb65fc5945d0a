#pragma once
// The tongue: every coolTime seconds it reaches for an enemy, grabs it, and pulls it into the mouth,
// where the creature's own contact eats it. Its pivot is at the mouth; `tonguePoint` is its tip.
#include "platform/core/Engine.h"

namespace qv {

class Enemy;
class Player;
class SpriteRenderer;

class Tongue : public Component {
    QV_COMPONENT(Tongue)
  public:
    static constexpr float grabReach = 0.3f;
    static constexpr float spinDegreesPerSecond = 900;

    float increaseLengthSpeed = 5;
    QV_FIELD(increaseLengthSpeed, qv::InRange(-1000, 1000));
    float coolTime = 6;
    QV_FIELD(coolTime);
    ObjRef tonguePoint;
    QV_FIELD(tonguePoint);
    // The creature that eats a grabbed enemy the mouth never met (looked up when not set).
    CompRef<Player> player;
    QV_FIELD(player);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool holding() const { return static_cast<bool>(target); }

  private:
    Routine Grab();
    void Reach(Enemy& e, float dt);
    void Pull(Enemy& e, float dt);
    float length() const;

    float spriteLength = 0;
    QV_STATE(spriteLength);
    bool measured = false;
    bool backward = false;
    QV_STATE(backward);
    CompRef<Enemy> target;
    QV_STATE(target);
};

}  // namespace qv
