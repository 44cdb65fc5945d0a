#pragma once
// The hunt shared by the scarab and the parasite: pick any live enemy, turn to it and move along
// the facing until within reach, then strike once and go. With no enemy about, look again every
// 0.2 s; a chaser has no lifetime and ignores the end line.
#include <functional>

#include "platform/core/Engine.h"

namespace qv {

class Enemy;

struct Chase {
    static constexpr double searchSeconds = 0.2;
    static constexpr float reach = 0.15f;
};

// Runs on `self` until its strike: `onReach` hits the target, then the chaser removes itself.
Routine ChaseEnemy(Component& self, const float& moveSpeed, std::function<void(Enemy&)> onReach);

}  // namespace qv
