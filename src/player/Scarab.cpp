/*
 * Starts the shared hunt on Awake, with a strike that knocks the enemy back.
 */
#include "player/Scarab.h"

#include "player/Chase.h"
#include "world/Enemy.h"

namespace qv {

QV_DEFINE_FIELDS(Scarab);

void Scarab::Awake() {
    StartCoroutine(ChaseEnemy(*this, moveSpeed, target, [this](Enemy& e) {
        e.ExcuteDamagedAndKnockback(knockback, transform(), true);
    }));
}

}  // namespace qv
