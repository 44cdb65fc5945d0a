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
    float smallMeatHealthAmount = 5;
    float bigMeatExpAmount = 1.5f;
    float bigMeatHealthAmount = 7;
    std::vector<ObjRef> startPos;
    std::vector<ObjRef> dropPos;

    // Starts one shower; a second call while one runs starts another alongside.
    void RainOfFleshStart();
    int showersRunning() const { return showers; }

    static void Describe(TypeBuilder<RainOfFlesh>& t);

  private:
    Routine Shower();
    Routine Fall(ObjRef piece, Vec3 from, Vec3 to);
    int showers = 0;
};

}  // namespace qv
