#pragma once
// The start scene's start button: passes the start ad point and loads the game scene. On this title
// screen the back key (Esc, pad B) asks whether to quit, as it does in the lobby.
#include "platform/core/Engine.h"

namespace qv {

class StartGame : public Component {
    QV_COMPONENT(StartGame)
  public:
    static constexpr int kGameScene = 1;
    ObjRef quitPanel;
    QV_FIELD(quitPanel);

    void Update() override;
    void ClickStartGame();
    QV_METHOD(ClickStartGame);
    void YesQuitGame();
    QV_METHOD(YesQuitGame);
    void CloseQuitPanel();
    QV_METHOD(CloseQuitPanel);
};

}  // namespace qv
