#pragma once
// Keeps the keyboard and gamepad focus off this object's button from the start button to the end
// of the run, so pad A steers the creature in play instead of pressing a corner button. The back
// key (Start) still opens the settings in a run.
#include "platform/core/Engine.h"

namespace qv {

class GameManager;

class FocusOutsideRun : public Component {
    QV_COMPONENT(FocusOutsideRun)
  public:
    CompRef<GameManager> gameManager;
    QV_FIELD(gameManager);

    void Update() override;
};

}  // namespace qv
