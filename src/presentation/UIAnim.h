#pragma once
// Draws the eye to an interface element: it grows and shrinks in a loop on game time (type 0), or
// turns clockwise by one degree a frame (type 1). It runs while the element is shown; the pulse's
// direction outlives hiding.
#include "platform/core/Engine.h"

namespace qv {

class UIAnim : public Component {
    QV_COMPONENT(UIAnim)
  public:
    float AnimTime = 0.5f;  // seconds for one grow or one shrink
    QV_FIELD(AnimTime);
    float Endsize = 1.1f;  // the large end of the pulse, times the element's own scale
    QV_FIELD(Endsize);
    bool isToEnd = true;  // growing towards Endsize (else shrinking back)
    QV_FIELD(isToEnd);
    int type = 0;                        // 0 pulse, 1 turn; any other value does nothing
    QV_FIELD(type, qv::As("animType"));  // "type" names the component in scene data

    void Awake() override;
    void OnEnable() override;

  private:
    Routine Animate();
    Vec3 startSize{1, 1, 1};
    QV_STATE(startSize);
};

}  // namespace qv
