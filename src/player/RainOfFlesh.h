#pragma once
// The rain of flesh: for 7 s, pieces of meat from the pool fall along fixed lanes from startPos to
// dropPos and then lie in the world like any meat.
#include <vector>

#include "platform/core/Engine.h"

namespace qv {

class RainOfFlesh : public Component {
    QV_COMPONENT(RainOfFlesh)
  public:
    static constexpr float showerSeconds = 7;

    float smallMeatExpAmount = 1;
    QV_FIELD(smallMeatExpAmount);
    float smallMeatHealthAmount = 5;
    QV_FIELD(smallMeatHealthAmount);
    float bigMeatExpAmount = 1.5f;
    QV_FIELD(bigMeatExpAmount);
    float bigMeatHealthAmount = 7;
    QV_FIELD(bigMeatHealthAmount);
    std::vector<ObjRef> startPos;
    QV_FIELD(startPos);
    std::vector<ObjRef> dropPos;
    QV_FIELD(dropPos);

    // Starts one shower; a second call while one runs starts another alongside.
    void RainOfFleshStart();
    QV_METHOD(RainOfFleshStart);
    int showersRunning() const { return showers; }
    QV_STATE(showers);

  private:
    Routine Shower();
    Routine Fall(ObjRef piece, Vec3 from, Vec3 to);
    int showers = 0;
};

}  // namespace qv
