#include "presentation/UIAnim.h"

#include <algorithm>

namespace qv {

QV_DEFINE_FIELDS(UIAnim);

void UIAnim::Awake() {
    isToEnd = true;
    startSize = transform().localScale;
}

// Routines stop when the object is hidden, so each showing starts one afresh.
void UIAnim::OnEnable() { engine().StartRoutine(*this, Animate()); }

Routine UIAnim::Animate() {
    if (type == 1) {
        for (;;) {
            transform().localEulerAngles.z -= 1;  // clockwise on screen
            co_await NextFrame{};
        }
    }
    if (type != 0) {
        co_await NextFrame{};
        co_return;
    }
    float timer = 0;
    for (;;) {
        timer += engine().time().deltaTime;
        const Vec3 big = startSize * Endsize;
        const Vec3 from = isToEnd ? startSize : big, to = isToEnd ? big : startSize;
        // A half of no length is over at once (no division by zero).
        const float done = AnimTime > 0 ? timer / AnimTime : 1.0f;
        transform().localScale = Vec3::Lerp(from, to, std::clamp(done, 0.0f, 1.0f));
        if (done >= 1) {
            timer = 0;
            isToEnd = !isToEnd;
        }
        co_await NextFrame{};
    }
}

}  // namespace qv
