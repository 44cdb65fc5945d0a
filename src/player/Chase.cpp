/*
 * A single routine alternates between searching for a target and pursuing it frame by frame.
 * Losing the target leads back to the search; reaching it ends the routine and its object.
 */
#include "player/Chase.h"

#include "player/CompanionHit.h"

namespace qv {

// moveSpeed is a reference read again on each frame, so it must outlive the routine, and changes
// made during the hunt take effect.
Routine ChaseEnemy(Component& self, const float& moveSpeed, std::function<void(Enemy&)> onReach) {
    Transform& t = self.transform();
    for (;;) {
        CompRef<Enemy> target(FindHuntTarget(self.engine()));
        if (!target) {
            co_await WaitGame{Chase::searchSeconds};
            continue;
        }
        // A target swallowed, grabbed or removed meanwhile is given up for another.
        while (Enemy* e = target.get()) {
            if (!Huntable(*e)) break;
            const Vec3 to = e->transform().position();
            t.localEulerAngles.z = FacingAngle(t.position(), to);
            MoveAlongFacing(t, moveSpeed * self.engine().time().deltaTime);
            if (Distance(t.position().xy(), to.xy()) < Chase::reach) {
                onReach(*e);
                self.engine().Destroy(self.gameObject());
                co_return;
            }
            co_await NextFrame{};
        }
        // A lost target also costs one search interval before the next pick.
        co_await WaitGame{Chase::searchSeconds};
    }
}

}  // namespace qv
