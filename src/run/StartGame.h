#pragma once
// The start scene's start button: passes the start ad point and loads the game scene.
#include "platform/core/Engine.h"

namespace qv {

class StartGame : public Component {
    QV_COMPONENT(StartGame)
  public:
    static constexpr int kGameScene = 1;
    void ClickStartGame();
    QV_METHOD(ClickStartGame);
};

}  // namespace qv
