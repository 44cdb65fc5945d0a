#include "player/HedgehogProjectile.h"

#include "platform/physics/Physics2D.h"
#include "player/CompanionHit.h"
#include "run/Tags.h"

namespace qv {

QV_DEFINE_FIELDS(HedgehogProjectile);

void HedgehogProjectile::Awake() {
    // Each spine of a volley draws its own angle, so a volley fans out.
    transform().localEulerAngles.z = engine().random().Range(-rotateAmount, rotateAmount);
    engine().Destroy(gameObject(), lifetimeSeconds);
}

void HedgehogProjectile::Update() { MoveAlongFacing(transform(), moveSpeed * engine().time().deltaTime); }

void HedgehogProjectile::OnTriggerEnter2D(Collider2D& other) {
    // Spent on an earlier contact of this frame: one spine, one hit.
    if (gameObject()->destroyed()) return;
    GameObject* o = other.gameObject();
    if (Enemy* enemy = HittableEnemy(*o)) {
        enemy->ExcuteDamagedAndKnockback(knockback, transform(), true);
        engine().Destroy(gameObject());
    } else if (o->CompareTag(tags::EndLine)) {
        engine().Destroy(gameObject());
    }
}

}  // namespace qv
