/*
 * Each chaser runs one ChaseEnemy coroutine that picks a target, steers to it frame by frame and
 * ends in a strike. Chasers coordinate through their target fields: ChaseEnemy writes its own, and
 * HuntersOf counts the others' matching ones to rank the candidates.
 */
#include "player/Chase.h"

#include "player/CompanionHit.h"
#include "player/Parasite.h"
#include "player/Player.h"
#include "player/Scarab.h"

namespace qv {

int HuntersOf(const Engine& engine, const Enemy& e, const Component* self) {
    int n = 0;
    for (const auto& go : engine.objects()) {
        if (go->destroyed()) continue;
        if (const Scarab* s = go->GetComponent<Scarab>(); s && s != self && s->target.get() == &e) ++n;
        if (const Parasite* p = go->GetComponent<Parasite>(); p && p != self && p->target.get() == &e) ++n;
    }
    return n;
}

// moveSpeed and target are references held across suspensions, so they must outlive the routine; a
// speed changed mid-hunt applies from the next frame.
Routine ChaseEnemy(Component& self, const float& moveSpeed, CompRef<Enemy>& target,
                   std::function<void(Enemy&)> onReach) {
    Transform& t = self.transform();
    Engine& engine = self.engine();
    for (;;) {
        // Ahead of the creature where there is one (a parasite starts at the infestor), else of the chaser.
        const Player* creature = engine.FindObjectOfType<Player>();
        const float creatureX = creature ? creature->transform().position().x : t.position().x;
        target = CompRef<Enemy>(FindHuntTarget(engine, t.position(), creatureX,
                                               [&](const Enemy& e) { return HuntersOf(engine, e, &self); }));
        if (!target) {
            co_await WaitGame{Chase::searchSeconds};
            continue;
        }
        // A target swallowed, grabbed or removed meanwhile is given up for another.
        while (Enemy* e = target.get()) {
            if (!Huntable(*e)) break;
            const Vec3 to = e->transform().position();
            // Turn before moving: MoveAlongFacing reads the rotation set here.
            t.localEulerAngles.z = FacingAngle(t.position(), to);
            MoveAlongFacing(t, moveSpeed * self.engine().time().deltaTime);
            if (Distance(t.position().xy(), to.xy()) < Chase::reach) {
                onReach(*e);
                self.engine().Destroy(self.gameObject());
                co_return;
            }
            co_await NextFrame{};
        }
        // Cleared before the wait, so that HuntersOf doesn't count this chaser against an enemy it
        // has given up.
        target = {};
        co_await WaitGame{Chase::searchSeconds};
    }
}

}  // namespace qv
