#pragma once
// The rules every companion shares when it meets an enemy: which enemies it may hit or hunt.
#include <functional>
#include <tuple>

#include "platform/core/Engine.h"
#include "world/Enemy.h"

namespace qv {

// The enemy on `o` that a companion's hit may land on: none when the object is already gone this
// frame or the enemy is being swallowed, so one enemy never gives its food twice.
inline Enemy* HittableEnemy(GameObject& o) {
    if (o.destroyed()) return nullptr;
    Enemy* e = o.GetComponent<Enemy>();
    if (!e || e->isEatten) return nullptr;
    return e;
}

// What the rotten maggot and the overseer's laser do to what they touch: an enemy bullet burns
// up, a hittable enemy not held by the tongue is knocked back.
inline void BurnBulletOrKnockBack(GameObject& o, float knockback, Transform& from) {
    if (o.CompareTag("EnemyProjectile")) {
        o.SetActive(false);
        return;
    }
    Enemy* e = HittableEnemy(o);
    if (e && !e->eattenInstantly) e->ExcuteDamagedAndKnockback(knockback, from, true);
}

// An enemy still worth hunting: not removed, not being swallowed, not held by the tongue.
inline bool Huntable(const Enemy& e) {
    return !e.gameObject()->destroyed() && !e.isEatten && !e.eattenInstantly &&
           e.gameObject()->activeInHierarchy();
}

// The enemy a companion goes for. Of the huntable enemies, those that the fewest other chasers
// hunt (`huntersOf`, none when not given), so several chasers spread over several targets; among
// them the nearest to `from` of those ahead of the creature (x at least `creatureX`: what comes
// towards it), else the nearest behind. On a tie the first in creation order.
inline Enemy* FindHuntTarget(const Engine& engine, Vec3 from, float creatureX,
                             const std::function<int(const Enemy&)>& huntersOf = nullptr) {
    Enemy* best = nullptr;
    int bestHunters = 0;
    bool bestBehind = false;
    float bestDistance = 0;
    for (const auto& go : engine.objects()) {
        if (!go->activeInHierarchy() || go->destroyed()) continue;
        Enemy* e = go->GetComponent<Enemy>();
        if (!e || !Huntable(*e)) continue;
        const Vec3 at = e->transform().position();
        const int hunters = huntersOf ? huntersOf(*e) : 0;
        const bool behind = at.x < creatureX;
        const float distance = Distance(at.xy(), from.xy());
        if (best && std::tie(hunters, behind, distance) >= std::tie(bestHunters, bestBehind, bestDistance))
            continue;
        best = e;
        bestHunters = hunters;
        bestBehind = behind;
        bestDistance = distance;
    }
    return best;
}

// The angle about the screen axis, in degrees, that faces from `from` to `to`.
inline float FacingAngle(Vec3 from, Vec3 to) { return std::atan2(to.y - from.y, to.x - from.x) * 57.29578f; }

// Moves a transform along its own facing (its rotation about the screen axis).
inline void MoveAlongFacing(Transform& t, float distance) {
    const float a = t.rotationZ() * kDegToRad;
    t.Translate({std::cos(a) * distance, std::sin(a) * distance, 0});
}

}  // namespace qv
