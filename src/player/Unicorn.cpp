/*
 * Hits enemies on contact but passes over those marked eattenInstantly, as Tongue marks its catch
 * while pulling it in.
 */
#include "player/Unicorn.h"

#include "platform/physics/Physics2D.h"
#include "player/CompanionHit.h"

namespace qv {

QV_DEFINE_FIELDS(Unicorn);

void Unicorn::OnTriggerEnter2D(Collider2D& other) {
    Enemy* e = HittableEnemy(*other.gameObject());
    if (e && !e->eattenInstantly) e->ExcuteDamagedAndKnockback(knockbackAmount, transform(), true);
}

}  // namespace qv
