/*
 * Starts the shared hunt on Awake, with a strike that plays the attack sound and calls ChangeMeat.
 */
#include "player/Parasite.h"

#include "player/Chase.h"
#include "presentation/SoundManager.h"
#include "world/Enemy.h"

namespace qv {

QV_DEFINE_FIELDS(Parasite);

void Parasite::Awake() {
    StartCoroutine(ChaseEnemy(*this, moveSpeed, target, [](Enemy& e) {
        if (SoundManager* s = SoundManager::Instance()) s->EnemyAttackedSound();
        e.ChangeMeat();
    }));
}

}  // namespace qv
