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
    CompRef<UITween> healthTween;
    CompRef<UITween> puffTween;
    CompRef<BGMove> bgMove;
    ObjRef player;
    CompRef<GameManager> gameManager;

    static inline const Vec3 kStartPosition{-5, 0, 0};

    void ActivateGameStart();

    static void Describe(TypeBuilder<StartAnimation>& t);

  private:
    void ActivateStartTrigger();
    Routine MoveToStartPosition();

    bool moving_ = false;
    float moveT_ = 0;
    Vec3 moveFrom_{};
};

}  // namespace qv
