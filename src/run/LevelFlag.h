#pragma once
// The marker of a gate: scrolls with the world, sounds when the creature passes it and goes
// away at the left edge of the playing field. Its sign (a world text among its children) shows
// the gate's distance.
#include "platform/core/Engine.h"

namespace qv {

class LevelFlag : public Component {
    QV_COMPONENT(LevelFlag)
  public:
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    // Writes the gate's distance on the sign, as "500m".
    void ShowDistance(float metres);
};

}  // namespace qv
