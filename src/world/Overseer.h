#pragma once
// The overseer ally: drifts in its rectangle and every coolTime seconds fires its laser for 0.5 s.
// The beam's own component (LaserBeam) decides what the beam does to what it touches.
#include <vector>

#include "world/DriftingAlly.h"

namespace qv {

class BoxCollider2D;

class Overseer : public DriftingAlly {
    QV_COMPONENT(Overseer, DriftingAlly)
  public:
    static constexpr float beamLength = 12.34f;
    static constexpr double fireSeconds = 0.5;

    CompRef<SpriteRenderer> overseerSpriteR;
    QV_FIELD(overseerSpriteR);
    std::vector<SpriteRef> overseerSprite;  // 0 at rest, 1 while firing
    QV_FIELD(overseerSprite);
    ObjRef laser;
    QV_FIELD(laser);
    std::vector<SpriteRef> laserSprite;  // one per card level
    QV_FIELD(laserSprite);
    CompRef<BoxCollider2D> laserBoxcollider;
    QV_FIELD(laserBoxcollider);
    float coolTime = 10;
    QV_FIELD(coolTime);

    void OnEnable() override;
    // Sizes the beam for a card level: 0, 1, 2; any other level leaves the beam as it is.
    void ChangeLaser(int32_t level);
    QV_METHOD(ChangeLaser);
    // The beam's width at a card level (0 for a level that changes nothing).
    static float BeamWidth(int32_t level);

  private:
    Routine ShootLaser();
    void ShowSprite(std::size_t i);
    bool started = false;
};

}  // namespace qv
