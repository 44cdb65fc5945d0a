#pragma once
// The engine's fixed frame step, and stepping an engine by it for a while.
#include <cmath>

#include "platform/core/Engine.h"

namespace qv::test {

inline constexpr float kFrame = 1.0f / 60.0f;

inline void StepFor(Engine& e, float seconds, float frame = kFrame) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / frame)); i < n; ++i) e.Step(frame);
}

}  // namespace qv::test
