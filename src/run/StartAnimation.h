#pragma once
// The start of a run after the lobby's start button: called at the cue of the start animation,
// it lets the creature out of its cell, fills health and puff charges, starts the background
// and, one second later, the run itself.
#include "platform/core/Engine.h"

namespace qv {

class UITween;
class BGMove;
class GameManager;

class StartAnimation : public Component {
    QV_COMPONENT(StartAnimation)
  public:
    CompRef<UITween> jailTween;
    QV_FIELD(jailTween);
    CompRef<UITween> healthTween;
    QV_FIELD(healthTween);
    CompRef<UITween> puffTween;
    QV_FIELD(puffTween);
    CompRef<BGMove> bgMove;
    QV_FIELD(bgMove);
    ObjRef player;
    QV_FIELD(player);
    CompRef<GameManager> gameManager;
    QV_FIELD(gameManager);

    static inline const Vec3 kStartPosition{-5, 0, 0};

    void ActivateGameStart();
    QV_METHOD(ActivateGameStart);

  private:
    void ActivateStartTrigger();
    QV_METHOD(ActivateStartTrigger);
    Routine MoveToStartPosition();

    bool moving_ = false;
    QV_STATE(moving_);
    float moveT_ = 0;
    QV_STATE(moveT_);
    Vec3 moveFrom_{};
};

}  // namespace qv
