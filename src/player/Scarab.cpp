#include "player/Scarab.h"

#include "player/Chase.h"
#include "world/Enemy.h"

namespace qv {

void Scarab::Describe(TypeBuilder<Scarab>& t) { t.field("moveSpeed", &Scarab::moveSpeed); }

void Scarab::Awake() {
    StartCoroutine(ChaseEnemy(*this, moveSpeed, [this](Enemy& e) { e.ExcuteDamagedAndKnockback(knockback, transform(), true); }));
}

}  // namespace qv
