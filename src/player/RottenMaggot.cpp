#include "player/RottenMaggot.h"

#include "platform/physics/Physics2D.h"
#include "player/CompanionHit.h"

namespace qv {

QV_DEFINE_FIELDS(RottenMaggot);

void RottenMaggot::OnTriggerEnter2D(Collider2D& other) {
    GameObject* o = other.gameObject();
    if (o->CompareTag("EnemyProjectile")) {
        o->SetActive(false);
        return;
    }
    Enemy* e = HittableEnemy(*o);
    if (e && !e->eattenInstantly) e->ExcuteDamagedAndKnockback(knockbackAmount, transform(), true);
}

}  // namespace qv
