#pragma once
// The hunt shared by the scarab and the parasite: pick a live enemy (the nearest coming towards
// the creature, one that no other chaser hunts where there is one), turn to it and move along the
// facing until within reach, then strike once and go. With no enemy about, look again every 0.2 s;
// a chaser has no lifetime and ignores the end line.
#include <functional>

#include "platform/core/Engine.h"

namespace qv {

class Enemy;

struct Chase {
    static constexpr double searchSeconds = 0.2;
    static constexpr float reach = 0.15f;
};

// Runs on `self` until its strike: `onReach` hits the target, then the chaser removes itself.
// `target` is the chaser's own field, read by the other chasers to spread over the enemies.
Routine ChaseEnemy(Component& self, const float& moveSpeed, CompRef<Enemy>& target,
                   std::function<void(Enemy&)> onReach);

// How many scarabs and parasites other than `self` hunt `e` now.
int HuntersOf(const Engine& engine, const Enemy& e, const Component* self);

}  // namespace qv
