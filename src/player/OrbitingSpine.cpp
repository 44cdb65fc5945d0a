/*
 * Turns trigger contacts into knockback hits that are dealt from this object's transform.
 */
#include "player/OrbitingSpine.h"

#include "platform/physics/Physics2D.h"
#include "player/CompanionHit.h"

namespace qv {

void OrbitingSpine::Describe(TypeBuilder<OrbitingSpine>& t) {
    t.field("knockbackAmount", &OrbitingSpine::knockbackAmount);
}

void OrbitingSpine::OnTriggerEnter2D(Collider2D& other) {
    Enemy* e = HittableEnemy(*other.gameObject());
    // HittableEnemy does not test eattenInstantly, so enemies held by the tongue are excluded
    // here.
    if (e && !e->eattenInstantly) e->ExcuteDamagedAndKnockback(knockbackAmount, transform(), true);
}

}  // namespace qv
