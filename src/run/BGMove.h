#pragma once
// Scrolls the floor and the back wall left at the run's scroll speed and recycles the pieces that
// have left the screen; a recycled wall piece gets a new random picture and is drawn on top.
#include <vector>

#include "platform/core/Engine.h"

namespace qv {

class SpriteRenderer;

class BGMove : public Component {
    QV_COMPONENT(BGMove)
  public:
    std::vector<ObjRef> floorTransform;
    QV_FIELD(floorTransform);
    CompRef<SpriteRenderer> floorSpriteRenderer;
    QV_FIELD(floorSpriteRenderer);
    std::vector<SpriteRef> wallSprite;
    QV_FIELD(wallSprite);
    std::vector<ObjRef> wallTransform;
    QV_FIELD(wallTransform);
    float wallMinX = -11;
    QV_FIELD(wallMinX);
    // Distance a recycled wall piece jumps right; fits the wall pieces laid out in the scene.
    float wallRecycleStep = 22;
    QV_FIELD(wallRecycleStep);

    void Start() override;
    // Called once per run by the start animation; a second call does not speed the scroll up.
    void StartScrollingBG();
    QV_METHOD(StartScrollingBG);
    float floorBounds() const { return floorBounds_; }

  private:
    void Measure();
    Routine ScrollBG();
    void StepScroll(float dx);

    bool measured_ = false;
    bool scrolling_ = false;
    QV_STATE(scrolling_);
    float floorBounds_ = 0;
    QV_STATE(floorBounds_);
    std::vector<CompRef<SpriteRenderer>> wallSpriteRenderer_;
};

}  // namespace qv
